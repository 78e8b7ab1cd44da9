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

GameProcess* WindowsTest::startLinuxWith(const std::vector<std::string>& arguments,
                                         const std::string& fakeTime) {
    std::string error;
    LaunchOptions options{dir_.path(), fakeTime, false, "", {}, {}, {}};
    options.arguments = arguments;
    options.countFrames = true;
    return keep(GameProcess::launch(options, error), error);
}

std::optional<Shot> WindowsTest::linuxPictureAfter(const std::string& keys) {
    GameProcess* linux = startLinuxGame();
    if (linux == nullptr || !typeScript(*linux, keys)) return std::nullopt;
    const std::optional<Shot> picture = steadyShot(*linux);
    linux->kill();
    return picture;
}

// The command through sh, its words quoted (none of the tests' words holds a quote); the exit
// status, -1 if it did not end within `limit`.
int WindowsTest::runShell(const std::vector<std::string>& command, const std::string& redirections,
                          Seconds limit) {
    std::ostringstream line;
    line << "exec";
    for (const std::string& word : command) line << " '" << word << "'";
    line << " " << redirections;
    LaunchOptions options{dir_.path(), "", false, "", {"sh", "-c", line.str()}, {}, {}};
    const Outcome outcome = runToExit(options, limit);
    return WIFEXITED(outcome.waitStatus) ? WEXITSTATUS(outcome.waitStatus) : -1;
}

WindowsTest::Run WindowsTest::wine(const std::vector<std::string>& arguments, Seconds limit) {
    const std::string output = captures_.file("wine-output.txt");
    std::vector<std::string> command = {"wine"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int status = runShell(command, ">'" + output + "' 2>&1", limit);
    return {status, readFile(output).value_or("")};
}

namespace {

std::string unixLines(std::string text) {
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
    return text;
}

}  // namespace

WindowsTest::Printed WindowsTest::run(const std::vector<std::string>& command, Seconds limit) {
    const std::string out = captures_.file("printed-out.txt");
    const std::string err = captures_.file("printed-err.txt");
    const int status = runShell(command, ">'" + out + "' 2>'" + err + "'", limit);
    return {status, unixLines(readFile(out).value_or("")), unixLines(readFile(err).value_or(""))};
}

}  // namespace e2e
