// Recordings between Windows and Linux: the .exe's options print what the Linux game's print,
// to a redirected output and to the console it was started from; a game recorded on either
// replays on the other to the same last picture and the same check line.
#include "tests/windows/windows_test.h"

#include <csignal>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Two drops from the pinned second's start and a frame; "end" counts its events.
constexpr char kShortGame[] =
    "tumbrix recording 1\nseed 1767225600\npieces 1\nbest 0\npiece 0 0 0\nclock 0 0\nevents\n"
    "18 <\n4 <\n3 v\n4 ^\n3 >\n4 v\n1200 .\nend 7\n";

std::string windowsLines(const std::string& text) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const CommandLine& line, std::ostream* out) { *out << line.name; }

// Every way out that prints and ends: help, version, a check, a link, a faulty command line
// and recordings that cannot be played, watched or checked.
const CommandLine kPrinting[] = {
    {"Help", {"--help"}},
    {"Version", {"--version"}},
    {"Check", {"--replay", "short.tumbrix", "--check"}},
    {"Link", {"--replay", "short.tumbrix", "--link"}},
    {"UnknownOption", {"--replay", "short.tumbrix", "--fast"}},
    {"ReplayWithoutFile", {"--replay"}},
    {"CheckWithoutReplay", {"--check"}},
    {"CheckOfGarbledFile", {"--replay", "garbled.tumbrix", "--check"}},
    {"CheckOfMissingFile", {"--replay", "missing.tumbrix", "--check"}},
    {"LinkOfCutFile", {"--replay", "cut.tumbrix", "--link"}},
    {"WatchOfNewerFormat", {"--replay", "newer.tumbrix"}},
};

class PrintingTest : public WindowsTest, public testing::WithParamInterface<CommandLine> {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string game = kShortGame;
        writeFile(dir_.file("short.tumbrix"), game);
        writeFile(dir_.file("garbled.tumbrix"), std::string(game).replace(game.find("4 ^"), 3, "4 Q"));
        writeFile(dir_.file("cut.tumbrix"), game.substr(0, game.size() - 6));
        writeFile(dir_.file("newer.tumbrix"), std::string(game).replace(18, 1, "9"));
    }

    std::vector<std::string> exeWith(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"wine", exe()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }
};

// With its output going to files, as a script or a bug report takes it: the Linux game's lines
// and exit status, and no window.
TEST_P(PrintingTest, RedirectedAsOnLinux) {
    std::vector<std::string> linuxCommand = {TUMBRIX_BINARY};
    linuxCommand.insert(linuxCommand.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Printed linux = run(linuxCommand);
    ASSERT_FALSE(linux.out.empty() && linux.err.empty()) << "the Linux game printed nothing";
    const Printed windows = run(exeWith(GetParam().arguments));
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, linux.out);
    // Wine may add lines of its own to standard error.
    EXPECT_NE(windows.err.find(linux.err), std::string::npos) << "Windows:\n" << windows.err
                                                              << "Linux:\n" << linux.err;
}

// Started from a console with no output of its own (a GUI program from cmd), the lines show in
// that console; with standard output redirected to a file (cmd's "> FILE"), that file gets
// standard output's lines and the console only the rest.
TEST_P(PrintingTest, ToTheStartingConsole) {
    std::vector<std::string> linuxCommand = {TUMBRIX_BINARY};
    linuxCommand.insert(linuxCommand.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Printed linux = run(linuxCommand);

    std::vector<std::string> fromConsole = {"wine", CONSOLE_PARENT_EXE, exe()};
    fromConsole.insert(fromConsole.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Printed console = run(fromConsole);
    EXPECT_EQ(console.status, linux.status);
    // The console wraps lines at its width: its text is held against the Linux lines unwrapped.
    for (const std::string& printed : {linux.out, linux.err}) {
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_NE(console.out.find(line.substr(0, 60)), std::string::npos)
                << "not in the console: " << line << "\nthe console:\n" << console.out;
        }
    }

    std::vector<std::string> redirected = {"wine", CONSOLE_PARENT_EXE, "--stdout", "out.txt", exe()};
    redirected.insert(redirected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Printed split = run(redirected);
    EXPECT_EQ(split.status, linux.status);
    const std::string file = readFile(dir_.file("out.txt")).value_or("<none>");
    EXPECT_EQ(file, windowsLines(linux.out));
    if (!linux.out.empty()) {
        EXPECT_EQ(split.out.find(linux.out.substr(0, linux.out.find('\n'))), std::string::npos)
            << "standard output's line shows in the console too:\n" << split.out;
    }
    if (!linux.err.empty()) {
        EXPECT_NE(split.out.find(linux.err.substr(0, std::min<std::size_t>(60, linux.err.find('\n')))),
                  std::string::npos)
            << "standard error's line is not in the console:\n" << split.out;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, PrintingTest, testing::ValuesIn(kPrinting),
                         [](const testing::TestParamInfo<CommandLine>& info) { return info.param.name; });

// Recorded on Linux with --record, ended by a signal: the .exe checks it to the Linux game's
// line and watches it to the Linux game's last picture.
class LinuxRecordingTest : public WindowsTest, public testing::WithParamInterface<Script> {};

TEST_P(LinuxRecordingTest, WatchedAndCheckedOnWindowsAsOnLinux) {
    GameProcess* linux = startLinuxWith({"--record", "game.tumbrix"});
    ASSERT_NE(linux, nullptr);
    ASSERT_TRUE(typeScript(*linux, GetParam().keys));
    const auto expected = steadyShot(*linux);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(linux->endWithSignal(SIGTERM, Seconds(30))) << "the Linux game did not end";
    ASSERT_TRUE(fs::exists(dir_.file("game.tumbrix"))) << "the Linux game wrote no recording";

    const Printed linuxCheck = run({TUMBRIX_BINARY, "--replay", "game.tumbrix", "--check"});
    ASSERT_EQ(linuxCheck.status, 0) << linuxCheck.err;
    const Printed windowsCheck = run({"wine", exe(), "--replay", "game.tumbrix", "--check"});
    EXPECT_EQ(windowsCheck.status, 0) << windowsCheck.err;
    EXPECT_EQ(windowsCheck.out, linuxCheck.out);

    GameProcess* windows = startWindows({exe(), "--replay", "game.tumbrix"}, "", kWatchClock);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "") << "keys: " << GetParam().keys;
}

// Cleared rows, a pause and its end, a game over and a new game.
std::vector<Script> recordedScripts() {
    std::vector<Script> chosen;
    for (const Script& script : kCheckpointScripts) {
        const std::string name = script.name;
        if (name == "RowClear" || name == "PauseAndResume" || name == "GameOverAndNewGame") {
            chosen.push_back(script);
        }
    }
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LinuxRecordingTest, testing::ValuesIn(recordedScripts()),
                         [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

// How the recording Windows game ends: its window closed as taskkill closes it (WM_CLOSE), or
// the user signing out (WM_QUERYENDSESSION, WM_ENDSESSION).
enum class Ending { Close, SignOut };

struct WindowsRun {
    const char* name;
    const char* script;  // one of kCheckpointScripts
    Ending ending;
};

void PrintTo(const WindowsRun& run, std::ostream* out) { *out << run.name; }

const WindowsRun kWindowsRuns[] = {
    {"RowClearClosed", "RowClear", Ending::Close},
    {"PauseAndResumeSignedOut", "PauseAndResume", Ending::SignOut},
    {"GameOverAndNewGameClosed", "GameOverAndNewGame", Ending::Close},
};

std::string keysOf(const std::string& name) {
    for (const Script& script : kCheckpointScripts) {
        if (script.name == name) return script.keys;
    }
    return "<no such script>";
}

// Recorded on Windows with --record to the end of the run: the Linux game checks it to the
// .exe's line and watches it to the .exe's last picture. The game runs at real speed from the
// pinned second, as Wine takes minutes to end a program whose clock is slowed; under the faked
// clock its timers do not come due (see kWatchClock), so the piece moves by the keys alone. Its
// script ends paused, so that the picture stands still until the end.
class WindowsRecordingTest : public WindowsTest, public testing::WithParamInterface<WindowsRun> {};

TEST_P(WindowsRecordingTest, WatchedAndCheckedOnLinuxAsOnWindows) {
    const std::string keys = keysOf(GetParam().script) + " p";
    GameProcess* windows = startWindows({exe(), "--record", "game.tumbrix"}, "", kPinnedRealClock);
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, keys));
    ASSERT_TRUE(windows->waitFor(messageShown)) << "the game did not pause";
    const auto expected = steadyShot(*windows);
    ASSERT_TRUE(expected);
    const Run end = GetParam().ending == Ending::Close ? wine({"taskkill", "/im", "tumbrix.exe"})
                                                       : wine({"wineboot", "--end-session", "--shutdown"});
    ASSERT_EQ(end.status, 0) << end.output;
    ASSERT_TRUE(windows->endWithSignal(0, Seconds(30))) << "the game did not end";
    ASSERT_TRUE(fs::exists(dir_.file("game.tumbrix"))) << "the .exe wrote no recording";

    const Printed windowsCheck = run({"wine", exe(), "--replay", "game.tumbrix", "--check"});
    ASSERT_EQ(windowsCheck.status, 0) << windowsCheck.err;
    const Printed linuxCheck = run({TUMBRIX_BINARY, "--replay", "game.tumbrix", "--check"});
    EXPECT_EQ(linuxCheck.status, 0) << linuxCheck.err;
    EXPECT_EQ(linuxCheck.out, windowsCheck.out);

    GameProcess* linux = startLinuxWith({"--replay", "game.tumbrix"}, kWatchClock);
    ASSERT_NE(linux, nullptr);
    EXPECT_EQ(waitForSamePicture(*linux, *expected), "") << "keys: " << keys;
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsRecordingTest, testing::ValuesIn(kWindowsRuns),
                         [](const testing::TestParamInfo<WindowsRun>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
