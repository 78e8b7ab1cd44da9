// The fixture of the windows suite: the Windows game under Wine beside the Linux game, in one
// temporary directory, on the same test display and with the same pinned clock.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/game_test.h"

struct FrameCount;

namespace e2e {

class WindowsTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a Windows program under Wine in `workDir` (the test's directory when empty) and
    // waits for its first frame; nullptr (and a failure) if no window shows.
    GameProcess* startWindows(const std::vector<std::string>& command, const std::string& workDir = "",
                              const std::string& fakeTime = kPinnedSlowClock);
    // The game built by scripts/windows.
    GameProcess* startWindowsGame(const std::string& workDir = "") {
        return startWindows({exe()}, workDir);
    }
    // The Linux game, in `workDir` (the test's directory when empty), counting the frames it shows.
    GameProcess* startLinuxGame(const std::string& workDir = "");

    // Presses the keys of a script one by one, each taken before the next goes out: "Left Up p".
    bool typeScript(GameProcess& game, const std::string& script);

    // Runs a Windows command line tool under Wine on the real clock, to its end; its exit status
    // (-1 if it did not end within `limit`) and what it wrote.
    struct Run {
        int status;
        std::string output;
    };
    Run wine(const std::vector<std::string>& arguments, Seconds limit = Seconds(60));

    static std::string exe();     // build-win/tumbrix.exe
    static std::string buildWin();  // build-win/
    // The Unix path of this prefix's per-user folders: Roaming (%APPDATA%), Local and Start menu.
    static std::string userDir(const std::string& below);

private:
    GameProcess* keep(std::unique_ptr<GameProcess> game, const std::string& error);
    // Waits for the Linux game to show a frame after its `before`th; false if none comes.
    bool linuxFrameAfter(GameProcess& linux, long long before);

    GameProcess* linux_ = nullptr;
    FrameCount* linuxFrames_ = nullptr;
};

// A picture that stays the same over a few frames' time: the keys typed before it are taken.
std::optional<Shot> steadyShot(GameProcess& game);

// Waits for `game` to show exactly `expected`; empty when it does, else how it differs.
std::string waitForSamePicture(GameProcess& game, const Shot& expected, Seconds limit = Seconds(30));

}  // namespace e2e
