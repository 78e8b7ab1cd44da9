// Starting the Windows game under Wine and its command line tools.
#include "tests/windows/windows_test.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace e2e {

void WindowsTest::SetUp() {
    GameTest::SetUp();
    if (IsSkipped()) return;
    // The prefix the suite's first test made. Of Wine's own messages only its errors are kept:
    // a game that fails to start reports its stderr, and Wine's reason is then part of it.
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all,err+all", 1);
    // Wine would copy the installer's Start-menu entry into this machine's own menus.
    setenv("WINEDLLOVERRIDES", "winemenubuilder.exe=d", 1);
    ASSERT_EQ(access((std::string(WINE_PREFIX) + "/drive_c").c_str(), F_OK), 0)
        << "no Wine prefix: run the windows suite through ctest -L windows";
    ASSERT_EQ(access(exe().c_str(), X_OK), 0) << "no " << exe() << ": build it with scripts/windows";
}

std::string WindowsTest::buildWin() { return TUMBRIX_BUILD_WIN; }
std::string WindowsTest::exe() { return buildWin() + "/tumbrix.exe"; }

std::string WindowsTest::userDir(const std::string& below) {
    const passwd* user = getpwuid(getuid());
    return std::string(WINE_PREFIX) + "/drive_c/users/" + (user != nullptr ? user->pw_name : "") +
           "/" + below;
}

GameProcess* WindowsTest::keep(std::unique_ptr<GameProcess> game, const std::string& error) {
    if (game == nullptr) {
        ADD_FAILURE() << "cannot start the game: " << error;
        return nullptr;
    }
    games_.push_back(std::move(game));
    return games_.back().get();
}

GameProcess* WindowsTest::startWindows(const std::vector<std::string>& command, const std::string& workDir,
                                       const std::string& fakeTime) {
    LaunchOptions options{workDir.empty() ? dir_.path() : workDir, fakeTime, false, "", {}, {}, {}};
    options.command = {"wine"};
    options.command.insert(options.command.end(), command.begin(), command.end());
    std::string error;
    return keep(GameProcess::launch(options, error), error);
}

GameProcess* WindowsTest::startLinuxGame(const std::string& workDir) {
    std::string error;
    LaunchOptions options{workDir.empty() ? dir_.path() : workDir, kPinnedSlowClock, false, "", {}, {}, {}};
    options.countFrames = true;  // its keys are known taken before its picture is compared
    return keep(GameProcess::launch(options, error), error);
}

std::optional<Shot> WindowsTest::linuxPictureAfter(const std::string& keys) {
    GameProcess* linux = startLinuxGame();
    if (linux == nullptr || !typeScript(*linux, keys)) return std::nullopt;
    const std::optional<Shot> picture = steadyShot(*linux);
    linux->kill();
    return picture;
}

WindowsTest::Run WindowsTest::wine(const std::vector<std::string>& arguments, Seconds limit) {
    const std::string output = dir_.file("wine-output.txt");
    std::ostringstream line;
    line << "exec wine";
    for (const std::string& word : arguments) line << " '" << word << "'";
    line << " >'" << output << "' 2>&1";
    LaunchOptions options{dir_.path(), "", false, "", {"sh", "-c", line.str()}, {}, {}};
    const Outcome outcome = runToExit(options, limit);
    const bool ended = WIFEXITED(outcome.waitStatus);
    return {ended ? WEXITSTATUS(outcome.waitStatus) : -1, readFile(output).value_or("")};
}

}  // namespace e2e
