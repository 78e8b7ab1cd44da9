// Recordings with the real game: a game played and recorded replays to the picture the player
// last saw and to its check line; the corpus ends on its pictures and lines; a new best keeps its
// game; watching writes nothing; every bad recording and command line gets its one line.
#include <sys/wait.h>

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"

namespace e2e {
namespace {

// What runGame gives back: the exit status and the whole text the game wrote to stdout and to
// stderr, each empty when its file could not be read.
struct Ran {
    int status;  // the exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

// The game on a command line of its own in `dir`, with no window: the options that print.
Ran runGame(const std::string& dir, const std::string& arguments) {
    // The two capture files sit in `dir` itself, which filesIn lists, dot names included; runGame
    // removes them before returning, so the tests' before-and-after listings show only what the
    // game left.
    const std::string out = dir + "/.out";
    const std::string err = dir + "/.err";
    // exec puts the game in the shell's place, so the status std::system returns is the game's
    // own; `arguments` go in unquoted, so callers quote their paths themselves, as with '--replay
    // '...''.
    const std::string command = "cd '" + dir + "' && exec '" TUMBRIX_BINARY "' " + arguments + " >'" + out +
                                "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // A game killed by a signal gets -1, which never matches the 0, 1 or 2 the tests expect of it.
    Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out).value_or(""), readFile(err).value_or("")};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return ran;
}

std::string corpus(const std::string& file) { return std::string(TUMBRIX_CORPUS_DIR) + "/" + file; }

// Bare file names, not paths, and only the top level, so two listings of one directory compare
// directly as sets.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

class ReplayTest : public GameTest {
protected:
    // Watches a recording to its end at 20 times its pace; the game's window, or null.
    GameProcess* watch(const std::string& path) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = "+0 x20";
        options.arguments = {"--replay", path};
        return start(options);
    }
};

// Each recording is checked twice: --check must print exactly its .check file, and watching must
// reach its .png picture within 60 s. value_or("?") makes a missing .check file fail rather than
// match empty output.
TEST_F(ReplayTest, TheCorpusEndsOnItsPicturesAndLines) {
    for (const char* name : {"whole-game", "pause-and-restart", "daily-tries"}) {
        SCOPED_TRACE(name);
        const std::string recording = corpus(std::string(name) + ".tumbrix");
        const Ran checked = runGame(dir_.path(), "--replay '" + recording + "' --check");
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.out, readFile(corpus(std::string(name) + ".check")).value_or("?"));
        const Shot last = readPng(corpus(std::string(name) + ".png"));
        ASSERT_FALSE(last.empty());
        GameProcess* watching = watch(recording);
        ASSERT_NE(watching, nullptr);
        EXPECT_EQ(waitForSamePicture(*watching, last, Seconds(60)), "");
        watching->kill();
    }
    // Taken after all three recordings: the capture files are gone by then, so anything left was
    // written by the game.
    EXPECT_EQ(filesIn(dir_.path()), std::set<std::string>{}) << "watching and checking write nothing";
}

TEST_F(ReplayTest, AGamePlayedAndRecordedReplaysToWhatThePlayerSaw) {
    LaunchOptions options;
    options.workDir = dir_.path();
    options.fakeTime = kPinnedSlowClock;
    options.countFrames = true;
    options.arguments = {"--record", "run.tumbrix"};
    GameProcess* player = start(options);
    ASSERT_NE(player, nullptr);
    // A cleared row, a pause, a game over and the first moves of a new game.
    std::string keys = "Left Left Left Down Down Right Right Right Down Right Up p r Left ";
    for (int i = 0; i < 30; ++i) keys += "Down ";
    ASSERT_TRUE(typeScript(*player, keys + "r Left Up"));
    const std::optional<Shot> seen = steadyShot(*player);
    ASSERT_TRUE(seen);
    // A clean exit, status 0, is waited for before the score file is read, so `best` is what the
    // game saved as it closed.
    ASSERT_EQ(player->closeWindow(Seconds(30)), std::optional<int>(0));
    const std::string best = readFile(scoreFile()).value_or("?");

    const Ran run = runGame(dir_.path(), "--replay run.tumbrix --check");
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the first 30 characters are compared: the check line begins with the new game's zero
    // score, lines and level.
    EXPECT_EQ(run.out.substr(0, 30), "score 0 lines 0 level 0 highes") << "the new game, just begun";
    EXPECT_NE(run.out.find("highest " + best + " "), std::string::npos) << run.out << " best " << best;
    // If " level" is not found, find gives npos and substr keeps the whole line, which then fails
    // the comparison.
    const Ran kept = runGame(dir_.path(), "--replay best-game.tumbrix --check");
    EXPECT_EQ(kept.out.substr(0, kept.out.find(" level")), "score " + best + " lines 1")
        << "the first game, which made the best";

    // The listing is taken before watching, so comparing it afterwards shows that watching added,
    // removed or renamed no file.
    const std::set<std::string> files = filesIn(dir_.path());
    GameProcess* watching = watch("run.tumbrix");
    ASSERT_NE(watching, nullptr);
    EXPECT_EQ(waitForSamePicture(*watching, *seen), "");
    watching->press(XK_p);  // the watching's own pause: the picture stays
    ASSERT_EQ(watching->closeWindow(Seconds(30)), std::optional<int>(0));
    EXPECT_EQ(filesIn(dir_.path()), files);
    EXPECT_EQ(readFile(scoreFile()), best) << "watching never touches the best score";
}

struct BadRecording {
    const char* what;
    const char* content;  // nullptr: no file; "/" : a directory
    const char* says;
};

TEST_F(ReplayTest, ABadRecordingGetsOneLineNamingItAndChangesNothing) {
    const BadRecording cases[] = {
        {"missing", nullptr, "cannot be opened"},
        {"a directory", "/", "cannot be read"},
        {"empty", "", "is empty"},
        {"garbled", "\x89PNG\r\n\x1a\n", "not a Tumbrix recording"},
        {"newer", "tumbrix recording 9\n", "made by a newer Tumbrix (format 9; this one reads 2)"},
        {"cut short", "tumbrix recording 1\nseed 7\npieces 1\nbest 0\npiece 0 0 0\nclock 0 0\nevents\n10 .\n",
         "cut short: the file ends before its \"end\" line"},
        {"hostile", "tumbrix recording 1\nseed 7\npieces 1\nbest 0\npiece 200 0 0\nclock 0 0\nevents\nend 0\n",
         "the falling piece starts outside the field"},
    };
    // A best score of 77 that every bad case, in every mode, must leave as it is.
    writeFile(scoreFile(), "77");
    for (const BadRecording& c : cases) {
        // Each recording is tried with --check, with --link and watched with no option (""), and
        // each must give the same single line.
        for (const char* mode : {" --check", " --link", ""}) {
            SCOPED_TRACE(std::string(c.what) + mode);
            const std::string path = dir_.file("bad.tumbrix");
            // remove_all clears what the last run left, a file or a directory, and does nothing
            // when there is none.
            std::filesystem::remove_all(path);
            if (c.content != nullptr && std::string(c.content) == "/") {
                std::filesystem::create_directory(path);
            } else if (c.content != nullptr) {
                writeFile(path, c.content);
            }
            // Listed after the bad file is made, so the check after the run catches only files the
            // game creates or deletes.
            const std::set<std::string> before = filesIn(dir_.path());
            const Ran ran = runGame(dir_.path(), std::string("--replay bad.tumbrix") + mode);
            // A bad recording exits with 1; a bad command line, in the next test, exits with 2.
            EXPECT_EQ(ran.status, 1);
            EXPECT_EQ(ran.err, std::string("tumbrix: bad.tumbrix: ") + c.says + "\n");
            EXPECT_EQ(ran.out, "");
            EXPECT_EQ(filesIn(dir_.path()), before);
        }
    }
    EXPECT_EQ(readFile(scoreFile()), "77");
}

TEST_F(ReplayTest, TheCommandLineSaysWhatItTakes) {
    const Ran help = runGame(dir_.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 40), "Usage: tumbrix [--daily] [--record FILE]");
    const Ran version = runGame(dir_.path(), "--version");
    EXPECT_EQ(version.out, "tumbrix 1.0.0\n");
    // A lone --replay or --check, an option with one dash, and --daily together with --replay are
    // each refused with 2, a "tumbrix: " line and the usage after it.
    for (const char* wrong : {"--bogus", "--replay", "--check", "-display", "--daily --replay x.tumbrix"}) {
        SCOPED_TRACE(wrong);
        const Ran ran = runGame(dir_.path(), wrong);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err.substr(0, 9), "tumbrix: ");
        EXPECT_NE(ran.err.find("\nUsage: tumbrix"), std::string::npos) << ran.err;
    }
    const Ran link = runGame(dir_.path(), "--replay '" + corpus("whole-game.tumbrix") + "' --link");
    EXPECT_EQ(link.status, 0) << link.err;
    EXPECT_EQ(link.out.substr(0, 7), "replay=");
    // Past "replay=", the first character outside letters, digits, '-' and '_' must be the last
    // character of the output, so the link is a single run of those characters ending in one
    // trailing character.
    EXPECT_EQ(link.out.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 7),
              link.out.size() - 1);
}

}  // namespace
}  // namespace e2e
