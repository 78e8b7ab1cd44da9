// The p and r keys: pausing, resuming, restarting after a game over, and a restart whose save
// fails.
#include "game/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "game/piece.h"
#include "app/linux/save_calls.h"
#include "game/score_file.h"
#include "game/state.h"

#include "board.h"
#include "scratch.h"


namespace {

using scratch::kDirectory;
using scratch::kNothing;
using scratch::whatIsAt;

using fixture::describe;

// A game under way in a fresh working directory: settled blocks low and high, a fast fall,
// and a piece moved off its spawn column.
class RunStateTest : public testing::Test {
protected:
    RunStateTest() {
        state.playfield = fixture::board({
            "...6......",
            "..55......",
            "1234567.12",
        });
        // Row 22 is one that a restart must clear.
        state.playfield[22][9] = 4;  // settled above the window, kept until a restart
        // A nonzero fall interval, fall time, lines, level and score all differ from a fresh
        // GameState, so expectNewGame catches any of them surviving a restart.
        state.fallInterval = 100;
        state.lastFallTime = 54000;
        state.now = 54321;
        state.lines = 93;
        state.level = 9;
        state.score = 1200;
        state.highest = 1500;
        // The status texts are rebuilt from these numbers so that describe() sees texts that match
        // the state.
        refreshStatusTexts(state);
        // The piece is moved away from where it started so the restart tests can tell that it
        // keeps its place.
        piece.moveRight(40);
    }

    ~RunStateTest() override {
        // The real save calls are put back first, so a failure injected by one FailedSaveTest case
        // cannot reach the next test.
        saveCalls = realCalls_;
        scratch::leaveScratchDirectory(home_);
    }

    // The state of a new game after a restart from this one: only the clock, the best score
    // and the piece carry over.
    void expectNewGame(const GameState& before) {
        // A default GameState is the fresh game; keeping now and lastFallTime from before means
        // the clock and the fall timer are not reset by r.
        GameState expected;
        expected.now = before.now;
        expected.lastFallTime = before.lastFallTime;
        expected.highest = before.highest;
        refreshStatusTexts(expected);
        // The restarted game is expected to carry the pause message.
        setMessageText(expected, kPauseText);
        EXPECT_EQ(describe(state), describe(expected));
    }

private:
    // Members are built in declaration order, so the scratch directory is entered and the real
    // save calls are copied before state and piece below are built; the destructor body runs
    // before any of them are torn down.
    std::filesystem::path home_ = scratch::enterScratchDirectory();
    SaveCalls realCalls_ = saveCalls;

protected:
    GameState state;
    // The piece is built from state, which must therefore be declared first.
    Piece piece{state};
};

TEST_F(RunStateTest, PauseThenResumeContinuesTheSameGame) {
    const std::string before = describe(state);
    const std::string pose = describe(piece);

    pauseGame(state);
    EXPECT_EQ(state.halted, 1);
    EXPECT_EQ(std::string(state.messageText), kPauseText);
    resumeGame(state);

    EXPECT_EQ(describe(state), before);
    EXPECT_EQ(describe(piece), pose);
    // Neither pausing nor resuming a running game writes the score file.
    EXPECT_EQ(whatIsAt(kScoreFileName), kNothing);
}

TEST_F(RunStateTest, ResumeWhileRunningChangesNothing) {
    const std::string before = describe(state);
    const std::string pose = describe(piece);

    resumeGame(state);

    EXPECT_EQ(describe(state), before);
    EXPECT_EQ(describe(piece), pose);
    EXPECT_EQ(whatIsAt(kScoreFileName), kNothing);
}

struct HaltCase {
    const char* name;
    void (*halt)(GameState&);
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const HaltCase& c) { return out << c.name; }

class PauseWhileHaltedTest : public RunStateTest, public testing::WithParamInterface<HaltCase> {};

TEST_P(PauseWhileHaltedTest, ChangesNothingAndKeepsTheMessage) {
    // Halting first means the snapshot below already holds the halted state, which the second p
    // must leave as it is.
    GetParam().halt(state);
    const std::string before = describe(state);

    pauseGame(state);

    EXPECT_EQ(describe(state), before);
    EXPECT_EQ(std::string(state.messageText), GetParam().message);
}

// Each case names how the game is halted and the message that a further p must keep.
INSTANTIATE_TEST_SUITE_P(RunStates, PauseWhileHaltedTest,
                         testing::Values(HaltCase{"paused", pauseGame, kPauseText},
                                         HaltCase{"over", triggerGameOver, kGameOverText}));

TEST_F(RunStateTest, ResumeAfterGameOverStartsANewGameAndSavesTheBest) {
    triggerGameOver(state);
    pauseGame(state);  // p while over must not stop the r that follows from restarting
    // The whole state is copied so that expectNewGame can take the clock and the best score from
    // the game before the restart.
    const GameState before = state;
    const std::string pose = describe(piece);

    resumeGame(state);

    // The best of 1500 is written, not the current score of 1200.
    EXPECT_EQ(whatIsAt(kScoreFileName), "1500");
    expectNewGame(before);
    EXPECT_EQ(describe(piece), pose);
    EXPECT_EQ(std::string(state.highestText), "Highest: 1500");
}

// A way for the save at a restart to fail.
struct FailureCase {
    const char* name;
    void (*inject)();
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class FailedSaveTest : public RunStateTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedSaveTest, KeepsTheOldFileSaysWhyAndStillStartsANewGame) {
    // An existing file holding 250 gives the failing save something to leave untouched.
    scratch::placeAt(kScoreFileName, "250");
    GetParam().inject();
    // The old content is read after the injection, because the directory case replaces score.dat
    // before the save.
    const std::string old = whatIsAt(kScoreFileName);
    triggerGameOver(state);
    const GameState before = state;

    testing::internal::CaptureStderr();
    resumeGame(state);
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_EQ(whatIsAt(kScoreFileName), old);
    // The temporary file the save goes through must be gone even when the save fails.
    EXPECT_EQ(whatIsAt("score.dat.tmp"), kNothing);
    // One line on stderr, and it must name the score file.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find(kScoreFileName), std::string::npos) << report;
    // A short write sets no errno; the line must not then blame "Success".
    EXPECT_EQ(report.find(std::strerror(0)), std::string::npos) << report;
    // A failed save still lets the restart go ahead.
    expectNewGame(before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSaveTest,
    testing::Values(
        FailureCase{"write fails",
                    [] {
                        saveCalls.write = [](int, const void*, std::size_t) -> ssize_t {
                            // Fails the way a full disk does.
                            errno = ENOSPC;
                            return -1;
                        };
                    }},
        FailureCase{"short write",
                    [] {
                        saveCalls.write = [](int fd, const void* data, std::size_t size) {
                            // Writes one byte fewer than asked and clears errno, so the save sees
                            // a short count with no error code behind it.
                            const ssize_t written = ::write(fd, data, size - 1);
                            errno = 0;
                            return written;
                        };
                    }},
        FailureCase{"fsync fails",
                    [] {
                        saveCalls.fsync = [](int) {
                            errno = EIO;
                            return -1;
                        };
                    }},
        FailureCase{"rename fails",
                    [] {
                        saveCalls.rename = [](const char*, const char*) {
                            // Fails the way a rename across file systems does.
                            errno = EXDEV;
                            return -1;
                        };
                    }},
        FailureCase{"score.dat is a directory", [] {
                        // The file placed by the test is removed first so a directory can take its
                        // name.
                        std::filesystem::remove(kScoreFileName);
                        scratch::placeAt(kScoreFileName, kDirectory);
                    }}));

}  // namespace
