// score.dat on Windows: read at start by the same rules as on Linux, written whole at the game
// over, never left half-written or beside a temporary file, and kept when the window is closed.
#include "tests/windows/windows_test.h"

#include <sys/wait.h>

#include <filesystem>
#include <functional>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A directory where score.dat should be: it cannot be read as a number nor replaced by a file.
constexpr char kDirectory[] = "<directory>";
constexpr char kMissing[] = "<missing>";

struct Stored {
    const char* name;
    const char* content;  // kMissing: no file; kDirectory: a directory of that name
};

void PrintTo(const Stored& stored, std::ostream* out) { *out << stored.name; }

void place(const std::string& path, const char* content) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    if (std::string(content) == kDirectory) {
        fs::create_directory(path);
    } else if (std::string(content) != kMissing) {
        writeFile(path, content);
    }
}

// What is at the path: the file's bytes, kDirectory or kMissing.
std::string found(const std::string& path) {
    if (fs::is_directory(path)) return kDirectory;
    return readFile(path).value_or(kMissing);
}

const Stored kLoads[] = {
    {"Missing", kMissing},
    {"Number", "340"},
    {"SpacesAndLineEnd", " \t\n 42\r\n"},
    {"TextAfterNumber", "17 points"},
    {"Negative", "-25"},
    {"PlusSign", "+8"},
    {"Empty", ""},
    {"NoNumber", "best"},
    {"TooLarge", "2147483648"},
    {"Directory", kDirectory},
};

class LoadTest : public WindowsTest, public testing::WithParamInterface<Stored> {};

// The Highest line of the first frame is the Linux game's for the same file, pixel for pixel.
TEST_P(LoadTest, FirstFrameAsOnLinux) {
    place(scoreFile(), GetParam().content);
    GameProcess* linux = startLinuxGame();
    ASSERT_NE(linux, nullptr);
    const Shot expected = linux->shot();
    linux->kill();
    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(waitForSamePicture(*windows, expected, Seconds(5)), "");
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTest, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<Stored>& info) { return info.param.name; });

// Hard drops to the top: the game ends with a score well above 0; r starts a new one.
const std::string kGameOverAndNewGame = [] {
    std::string keys;
    for (int drop = 0; drop < 30; ++drop) keys += "Down ";
    return keys + "r Left";
}();

const Stored kSaves[] = {
    {"Missing", kMissing},
    {"Beaten", "7\n"},
    {"NotBeaten", "100000\n"},
    {"Directory", kDirectory},
};

class SaveTest : public WindowsTest, public testing::WithParamInterface<Stored> {
protected:
    // The check line of the game kept at `path` but its count of frames, or what is there
    // instead. Whether the game over came in a drop or in the frame after it (a changing frame
    // written down) depends on whether the window drew between two keys, which the machine's
    // speed decides, not the game: the score, lines, level and best are the game's.
    std::string keptGame(const std::string& path) {
        if (!fs::is_regular_file(path)) return found(path);
        const Printed checked = run({TUMBRIX_BINARY, "--replay", path, "--check"});
        std::string line = checked.out + checked.err;
        const std::size_t frames = line.find(" frames ");
        if (frames != std::string::npos) line.erase(frames, line.find_first_not_of("0123456789", frames + 8) - frames);
        return line;
    }
};

// A game over and a new game leave score.dat as the Linux game leaves it, with no temporary file
// beside it; a save that cannot be made (a directory in the way) does not stop the game.
TEST_P(SaveTest, GameOverLeavesTheFileAsOnLinux) {
    const std::string linuxDir = dir_.file("linux");
    fs::create_directory(linuxDir);
    place(linuxDir + "/score.dat", GetParam().content);
    GameProcess* linux = startLinuxGame(linuxDir);
    ASSERT_NE(linux, nullptr);
    ASSERT_TRUE(typeScript(*linux, kGameOverAndNewGame));
    const auto expected = steadyShot(*linux);
    ASSERT_TRUE(expected);
    linux->kill();

    place(scoreFile(), GetParam().content);
    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, kGameOverAndNewGame));
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "");
    EXPECT_EQ(found(scoreFile()), found(linuxDir + "/score.dat"));
    EXPECT_FALSE(fs::exists(scoreFile() + ".tmp"));
    // The game that made a new best is kept beside it as on Linux: the same game, told by the
    // line the Linux game checks it to.
    EXPECT_EQ(keptGame(dir_.file("best-game.tumbrix")), keptGame(linuxDir + "/best-game.tumbrix"));
    EXPECT_FALSE(fs::exists(dir_.file("best-game.tumbrix.tmp")));
}

INSTANTIATE_TEST_SUITE_P(Files, SaveTest, testing::ValuesIn(kSaves),
                         [](const testing::TestParamInfo<Stored>& info) { return info.param.name; });

using CloseTest = WindowsTest;

// A busy machine may let a steady picture be seen before Wine has even delivered the key.
std::function<bool(const Shot&)> changedFrom(const Shot& before) {
    return [before](const Shot& shot) { return !shot.empty() && shot != before; };
}

// The score after one hard drop is a new best; closing the window as taskkill does (WM_CLOSE,
// not /f) saves it and ends the game with status 0, in play or paused, when the game draws
// nothing and waits for its next message. The game runs on a real-speed clock here: Wine takes
// minutes to end a program whose clock is slowed.
TEST_F(CloseTest, CloseWithNewBestSavesItAndEnds) {
    for (const char* script : {"Down", "Down p"}) {
        fs::remove(scoreFile());
        GameProcess* windows = startWindows({exe()}, "", "@2026-01-01 00:00:00");
        ASSERT_NE(windows, nullptr) << script;
        const Shot before = windows->shot();
        ASSERT_TRUE(typeScript(*windows, script)) << script;
        ASSERT_TRUE(windows->waitFor(changedFrom(before))) << script << ": the drop never showed";

        const Run close = wine({"taskkill", "/im", "tumbrix.exe"});
        EXPECT_EQ(close.status, 0) << script << ": " << close.output;
        const auto status = windows->endWithSignal(0, Seconds(30));
        ASSERT_TRUE(status) << script << ": the game did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << script << ": wait status " << *status;
        const auto saved = readFile(scoreFile());
        ASSERT_TRUE(saved) << script << ": no score.dat";
        EXPECT_GT(std::atoi(saved->c_str()), 0) << script << ": score.dat: " << *saved;
        EXPECT_EQ(std::to_string(std::atoi(saved->c_str())), *saved) << script;
        EXPECT_FALSE(fs::exists(scoreFile() + ".tmp")) << script;
    }
}

// Signing out (or shutting down) asks every window first and then ends the programs: the new
// best is saved on the way.
TEST_F(CloseTest, SignOutWithNewBestSavesIt) {
    GameProcess* windows = startWindows({exe()}, "", "@2026-01-01 00:00:00");
    ASSERT_NE(windows, nullptr);
    const Shot before = windows->shot();
    ASSERT_TRUE(typeScript(*windows, "Down"));
    ASSERT_TRUE(windows->waitFor(changedFrom(before))) << "the drop never showed";

    const Run signOut = wine({"wineboot", "--end-session", "--shutdown"});
    EXPECT_EQ(signOut.status, 0) << signOut.output;
    ASSERT_TRUE(windows->endWithSignal(0, Seconds(30))) << "the game did not end";
    const auto saved = readFile(scoreFile());
    ASSERT_TRUE(saved) << "no score.dat";
    EXPECT_GT(std::atoi(saved->c_str()), 0) << "score.dat: " << *saved;
    EXPECT_FALSE(fs::exists(scoreFile() + ".tmp"));
}

// Without a new best the close writes nothing: the file keeps its bytes, line end included.
TEST_F(CloseTest, CloseWithoutNewBestLeavesTheFile) {
    writeFile(scoreFile(), "100000\n");
    GameProcess* windows = startWindows({exe()}, "", "@2026-01-01 00:00:00");
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, "Down"));
    EXPECT_EQ(wine({"taskkill", "/im", "tumbrix.exe"}).status, 0);
    ASSERT_TRUE(windows->endWithSignal(0, Seconds(30))) << "the game did not end";
    EXPECT_EQ(readFile(scoreFile()), "100000\n");
}

}  // namespace
}  // namespace e2e
