// The day's best: read from the game kept for the day, kept apart from the free game's, and only
// the last days' files kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/daily.h"
#include "game/daily_file.h"
#include "game/daily_game.h"
#include "game/piece.h"
#include "game/recording.h"
#include "game/state.h"
#include "tests/support/played_run.h"

#include "scratch.h"

namespace {

constexpr long long kDay = 20526;  // 2026-03-14

// A daily game of `day` dropped to its game over, kept as its best: the kept text and its score.
std::string keptDayGame(long long day, int& score) {
    played::startDaily(day);
    while (game.gameOver == 0) played::control(Control::Drop, 100);
    score = game.score;
    return played::keptGame;
}

TEST(DailyBest, IsTheScoreOfTheGameKeptForTheDay) {
    int score = 0;
    const std::string kept = keptDayGame(kDay, score);
    ASSERT_GT(score, 0);
    Recording recording;
    std::string error;
    ASSERT_TRUE(readRecording(kept, recording, error)) << error;

    played::start(7, 5);  // the game as it stands must come through the reading untouched
    played::control(Control::Drop, 100);
    const GameState before = game;
    int best = -1;
    ASSERT_TRUE(dayBestOf(recording, kDay, best, error)) << error;
    EXPECT_EQ(best, score);
    EXPECT_EQ(game.score, before.score);
    EXPECT_EQ(game.highest, before.highest);
    EXPECT_EQ(game.playfield, before.playfield);
    EXPECT_EQ(game.bestScoreStore, before.bestScoreStore);
    EXPECT_EQ(game.elapsedTime, before.elapsedTime);
    EXPECT_FALSE(game.daily);

    best = -1;
    EXPECT_FALSE(dayBestOf(recording, kDay + 1, best, error));
    EXPECT_EQ(error, "not the game of 2026-03-15");
    recording.start.daily = false;
    EXPECT_FALSE(dayBestOf(recording, kDay, best, error)) << "a free game is no day's best";
    recording.start = {dailySeed(kDay), 1, 0, 200, 0, 0, 0, 0, true, kDay};
    EXPECT_FALSE(dayBestOf(recording, kDay, best, error));
    EXPECT_EQ(error, "the falling piece starts outside the field");
    EXPECT_EQ(best, -1) << "no best read from a game that cannot be played";
}

TEST(DailyBest, StartingTheDaysGameDealsItsPiecesAndUsesItsStore) {
    played::start(7, 5);
    played::control(Control::Drop, 100);
    static const BestScoreStore dayStore = {[] { return 42; }, [](int, std::string&) { return true; }, "day",
                                            nullptr, "day"};
    startDailyGame(kDay, dayStore, game, piece);
    EXPECT_TRUE(game.daily);
    EXPECT_EQ(game.day, kDay);
    EXPECT_EQ(game.bestScoreStore, &dayStore);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.playfield, Playfield{});
    EXPECT_EQ(piece.sequence().seed, 1773446400u);
    EXPECT_EQ(piece.sequence().drawn, 1);
}

class DailyFiles : public testing::Test {
protected:
    void SetUp() override { home_ = scratch::enterScratchDirectory(); }
    void TearDown() override { scratch::leaveScratchDirectory(home_); }
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }
    static std::set<std::string> namesIn(const char* dir) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
        return names;
    }
    std::filesystem::path home_;
};

TEST_F(DailyFiles, OnlyTheLatestDaysAreKeptAndNothingElseIsTouched) {
    std::filesystem::create_directory("daily");
    std::set<std::string> expected;
    for (long long day = kDay - 40; day <= kDay; ++day) {
        const std::string name = dayText(day) + ".tumbrix";
        touch("daily/" + name);
        if (day > kDay - kDailyFilesKept) expected.insert(name);
    }
    for (const char* other : {"notes.txt", "2026-02-30.tumbrix", "2020-01-01.txt", "2020-01-01.tumbrix.tmp"}) {
        touch(std::string("daily/") + other);
        expected.insert(other);
    }
    touch("daily/1999-01-01.tumbrix");  // an old day played again with the clock turned back: spared
    expected.insert("1999-01-01.tumbrix");
    expected.erase(dayText(kDay - kDailyFilesKept + 1) + ".tumbrix");  // the spared day takes a place

    keepLatestDailyFiles("daily", kDailyFilesKept, dayOf(915148800));  // 1999-01-01
    EXPECT_EQ(namesIn("daily"), expected);
}

TEST_F(DailyFiles, TheDaysBestIsItsFileAndScoreDatIsLeftAlone) {
    int score = 0;
    const std::string kept = keptDayGame(kDay, score);
    std::ofstream("score.dat") << "77\n";

    startDailyGameHere(kDay, game, piece);  // no file yet: no best
    loadBestScore(game);
    EXPECT_EQ(game.highest, 0);
    std::string error;
    ASSERT_TRUE(game.bestScoreStore->saveGame(kept, error)) << error;
    ASSERT_TRUE(game.bestScoreStore->save(score, error)) << error;
    EXPECT_EQ(scratch::whatIsAt(dailyFilePath(kDay).c_str()), kept);
    EXPECT_EQ(dailyFilePath(kDay), "daily/2026-03-14.tumbrix");
    EXPECT_EQ(scratch::whatIsAt("score.dat"), "77\n");
    EXPECT_EQ(scratch::whatIsAt("best-game.tumbrix"), scratch::kNothing);

    startDailyGameHere(kDay, game, piece);
    loadBestScore(game);
    EXPECT_EQ(game.highest, score) << "read back from the day's file";
    startDailyGameHere(kDay + 1, game, piece);
    loadBestScore(game);
    EXPECT_EQ(game.highest, 0) << "another day, another best";
}

}  // namespace
