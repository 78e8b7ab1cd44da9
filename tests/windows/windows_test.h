// The fixture of the windows suite: the Windows game under Wine beside the Linux game, in one
// temporary directory, on the test's own display and with the same pinned clock.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"

namespace e2e {

// The pinned start second on a real-speed clock: Wine ends a program on a slowed clock only
// after minutes.
constexpr char kPinnedRealClock[] = "@2026-01-01 00:00:00";
// A watched game's clock: the real one. Wine's server times the game's waits on its own, real,
// monotonic clock, which a faked one is far from: a recording's events would come due late or
// never. A recording brings its own start second.
constexpr char kWatchClock[] = "";

class WindowsTest : public GameTest {
protected:
    void SetUp() override;

    // Starts a Windows program under Wine in `workDir` (the test's directory when empty) and
    // waits for its first frame; nullptr (and a failure) if no window shows.
    GameProcess* startWindows(const std::vector<std::string>& command, const std::string& workDir = "",
                              const std::string& fakeTime = kPinnedSlowClock);
    // The game built by scripts/windows.
    GameProcess* startWindowsGame(const std::string& workDir = "") {
        return startWindows({exe()}, workDir);
    }
    // The Linux game, in `workDir` (the test's directory when empty).
    GameProcess* startLinuxGame(const std::string& workDir = "");
    // The Linux game with `arguments` (--record FILE, --replay FILE), in the test's directory.
    GameProcess* startLinuxWith(const std::vector<std::string>& arguments,
                                const std::string& fakeTime = kPinnedSlowClock);
    // The Linux game's settled picture after `keys`, the one a Windows game is held against;
    // the Linux game is gone afterwards. None if it did not start or settle.
    std::optional<Shot> linuxPictureAfter(const std::string& keys);

    // Runs a Windows command line tool under Wine on the real clock, to its end; its exit status
    // (-1 if it did not end within `limit`) and what it wrote.
    struct Run {
        int status;
        std::string output;
    };
    Run wine(const std::vector<std::string>& arguments, Seconds limit = Seconds(60));
    // Runs a program that prints and ends (the Linux game, or "wine" and the .exe) in the test's
    // directory on the real clock: its exit status (-1 if it did not end within `limit`) and
    // its standard output and error, each with Windows' line ends made Unix ones.
    struct Printed {
        int status;
        std::string out;
        std::string err;
    };
    Printed run(const std::vector<std::string>& command, Seconds limit = Seconds(60));

    static std::string exe();     // build-win/tumbrix.exe
    static std::string buildWin();  // build-win/
    // The Unix path of this prefix's per-user folders: Roaming (%APPDATA%), Local and Start menu.
    static std::string userDir(const std::string& below);

private:
    int runShell(const std::vector<std::string>& command, const std::string& redirections, Seconds limit);
    GameProcess* keep(std::unique_ptr<GameProcess> game, const std::string& error);

    TempDir captures_;  // what the programs run to their end printed, kept out of the test's directory
};

}  // namespace e2e
