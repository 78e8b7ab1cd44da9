// A new best score is kept whichever way the game ends: at the game over, at the window's close
// and at a restart, with nothing written when the stored best is not beaten.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "game/piece.h"
#include "game/run_state.h"
#include "app/linux/save_calls.h"
#include "game/score_file.h"
#include "game/state.h"

#include "scratch.h"

namespace {

using scratch::kDirectory;
using scratch::kNothing;
using scratch::whatIsAt;

enum class Moment { GameOver, Close, Restart };

const char* name(Moment moment) {
    switch (moment) {
        case Moment::GameOver: return "game over";
        case Moment::Close: return "close";
        case Moment::Restart: return "restart";
    }
    return "?";
}

// How each moment reaches the store: the rules at a game over, the shell at a close, r after
// a game over that has already been dealt with.
void happen(Moment moment, GameState& state) {
    switch (moment) {
        case Moment::GameOver: triggerGameOver(state); break;
        case Moment::Close: keepBestScore(state); break;
        case Moment::Restart:
            state.halted = 1;
            state.gameOver = 1;
            resumeGame(state);
            break;
    }
}

struct KeepCase {
    const char* before;  // score.dat at start-up: a content, kNothing or kDirectory
    int best;            // the best score reached in play
    Moment moment;
    const char* after;
    bool reported;       // one line on stderr saying the save failed
};

std::ostream& operator<<(std::ostream& out, const KeepCase& c) {
    return out << '"' << c.before << "\" best " << c.best << " at " << name(c.moment) << " -> \""
               << c.after << '"';
}

class KeepTest : public testing::TestWithParam<KeepCase> {
protected:
    ~KeepTest() override { scratch::leaveScratchDirectory(home_); }

    std::filesystem::path home_ = scratch::enterScratchDirectory();
    GameState state;
    Piece piece{state};
};

TEST_P(KeepTest, FileAfterTheMoment) {
    const KeepCase& c = GetParam();
    scratch::placeAt(kScoreFileName, c.before);
    loadBestScore(state);
    state.score = c.best;
    state.highest = std::max(state.highest, c.best);

    testing::internal::CaptureStderr();
    happen(c.moment, state);
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_EQ(whatIsAt(kScoreFileName), c.after);
    EXPECT_EQ(whatIsAt("score.dat.tmp"), kNothing);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), c.reported ? 1 : 0) << report;
    if (c.moment == Moment::GameOver) {
        EXPECT_EQ(state.halted, 1);  // a failed save does not stop the game from ending
        EXPECT_EQ(state.gameOver, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KeepTest,
    testing::Values(
        // A new best is written at every moment.
        KeepCase{"5", 51, Moment::GameOver, "51", false},
        KeepCase{"5", 51, Moment::Close, "51", false},
        KeepCase{"5", 51, Moment::Restart, "51", false},
        KeepCase{kNothing, 19, Moment::Close, "19", false},
        KeepCase{"points", 7, Moment::GameOver, "7", false},
        // A best that does not beat the stored one leaves the file byte for byte.
        KeepCase{" 340\n", 19, Moment::GameOver, " 340\n", false},
        KeepCase{" 340\n", 19, Moment::Close, " 340\n", false},
        KeepCase{"51\n", 51, Moment::Close, "51\n", false},
        KeepCase{kNothing, 0, Moment::GameOver, kNothing, false},
        KeepCase{kNothing, 0, Moment::Close, kNothing, false},
        KeepCase{"points", 0, Moment::Close, "points", false},
        // r after a game over writes the best score whatever it is, as it always has.
        KeepCase{" 340\n", 19, Moment::Restart, "340", false},
        // A save that fails says so once and leaves what was there.
        KeepCase{kDirectory, 19, Moment::GameOver, kDirectory, true},
        KeepCase{kDirectory, 19, Moment::Close, kDirectory, true}));

// Once a best is saved, closing the window after the game over writes nothing more; a failed
// save is tried again at the next moment.
TEST_F(KeepTest, EachBestIsWrittenOnceAndAFailedOneAgain) {
    static int renames;
    renames = 0;
    const SaveCalls real = saveCalls;
    saveCalls.rename = [](const char* from, const char* to) {
        ++renames;
        return ::rename(from, to);
    };
    loadBestScore(state);
    state.highest = 51;
    triggerGameOver(state);
    keepBestScore(state);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(whatIsAt(kScoreFileName), "51");

    state.highest = 60;
    std::filesystem::create_directory("score.dat.tmp");  // the next save cannot create its file
    testing::internal::CaptureStderr();
    keepBestScore(state);
    testing::internal::GetCapturedStderr();
    std::filesystem::remove("score.dat.tmp");
    keepBestScore(state);
    EXPECT_EQ(whatIsAt(kScoreFileName), "60");
    saveCalls = real;
}

}  // namespace
