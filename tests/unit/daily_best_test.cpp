// The day's best: read from the game kept for the day, kept apart from the free game's, and only
// the last days' files kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/daily.h"
#include "game/daily_kept.h"
#include "game/daily_game.h"
#include "game/piece.h"
#include "game/recording.h"
#include "game/kept_texts.h"
#include "game/shared_values.h"
#include "game/state.h"
#include "tests/support/memory_texts.h"
#include "tests/support/played_run.h"

#include "scratch.h"

namespace {

// A day number counted from 1970, as dayOf gives; the tests also use kDay - 1 and kDay + 1 as the
// neighbouring days' games.
constexpr long long kDay = 20526;  // 2026-03-14

// A daily game of `day` dropped to its game over, kept as its best: the kept text and its score.
std::string keptDayGame(long long day, int& score) {
    played::startDaily(day);
    while (game.gameOver == 0) played::control(Control::Drop, 100);
    score = game.score;
    // The text the day's store kept of this run; the tests below parse it, place it or damage it.
    return played::keptGame;
}

TEST(DailyBest, IsTheScoreOfTheGameKeptForTheDay) {
    int score = 0;
    const std::string kept = keptDayGame(kDay, score);
    ASSERT_GT(score, 0);
    Recording recording;
    std::string error;
    // The kept text must parse into a Recording first; every later check reads the best from that
    // recording.
    ASSERT_TRUE(readRecording(kept, recording, error)) << error;

    played::start(7, 5);  // the game as it stands must come through the reading untouched
    played::control(Control::Drop, 100);
    // A whole copy taken after a drop, so the field is not empty; the checks below show that
    // dayBestOf replays the game without touching the shared one.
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

    // Reset so that any refusal below that wrote a value would show at the last check.
    best = -1;
    // Off by one day is refused, and the message names the day it was asked for.
    EXPECT_FALSE(dayBestOf(recording, kDay + 1, best, error));
    EXPECT_EQ(error, "not the game of 2026-03-15");
    // Only the daily flag changes here, so this refusal rests on that flag alone.
    recording.start.daily = false;
    EXPECT_FALSE(dayBestOf(recording, kDay, best, error)) << "a free game is no day's best";
    // The right day and seed, but a start the game cannot play: it is refused as unplayable rather
    // than read.
    recording.start = {dailySeed(kDay), 1, 0, 200, 0, 0, 0, 0, true, kDay};
    EXPECT_FALSE(dayBestOf(recording, kDay, best, error));
    EXPECT_EQ(error, "the falling piece starts outside the field");
    EXPECT_EQ(best, -1) << "no best read from a game that cannot be played";
}

TEST(DailyBest, StartingTheDaysGameDealsItsPiecesAndUsesItsStore) {
    played::start(7, 5);
    played::control(Control::Drop, 100);
    // Loads 42 and saves without fail; it is static because game keeps a pointer to it after this
    // test returns.
    static const BestScoreStore dayStore = {[] { return 42; }, [](int, std::string&) { return true; }, "day",
                                            nullptr, "day"};
    // Started over a game already in play: the checks show that the score and the field start
    // again from nothing.
    startDailyGame(kDay, dayStore, game, piece);
    EXPECT_TRUE(game.daily);
    EXPECT_EQ(game.day, kDay);
    EXPECT_EQ(game.bestScoreStore, &dayStore);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.playfield, Playfield{});
    // The seed is the day's midnight as a start second, and exactly one piece has been drawn: the
    // falling one.
    EXPECT_EQ(piece.sequence().seed, 1773446400u);
    EXPECT_EQ(piece.sequence().drawn, 1);
}

// The day's kept games on both kinds of store: in memory, and the desktop's files in a fresh
// working directory.
enum class Store { memory, files };

std::ostream& operator<<(std::ostream& out, Store store) {
    return out << (store == Store::memory ? "Memory" : "Files");
}

// Gives the instances the names Memory and Files through the operator above.
std::string storeName(const testing::TestParamInfo<Store>& info) { return testing::PrintToString(info.param); }

class KeptDays : public testing::TestWithParam<Store> {
protected:
    // A fresh scratch directory for each test, so the files store starts empty and leaves nothing
    // behind.
    void SetUp() override { home_ = scratch::enterScratchDirectory(); }
    void TearDown() override { scratch::leaveScratchDirectory(home_); }

    KeptTexts& texts() { return GetParam() == Store::memory ? memory_ : platformKeptTexts(); }
    // An ASSERT here ends only this helper, not the calling test.
    void place(const std::string& name, const std::string& text) {
        std::string error;
        ASSERT_TRUE(texts().write(name, text, error)) << error;
    }
    std::string textOf(const std::string& name) {
        std::string text, error;
        // Any result but Kept::text, a missing or unreadable name among them, reads as kNothing.
        return texts().read(name, text, error) == Kept::text ? text : scratch::kNothing;
    }
    std::set<std::string> daysFolder() {
        const std::vector<std::string> names = texts().list("daily/");
        // A set, so the comparison ignores the order in which list gives the names.
        return {names.begin(), names.end()};
    }

private:
    std::filesystem::path home_;
    MemoryTexts memory_;
};

INSTANTIATE_TEST_SUITE_P(Stores, KeptDays, testing::Values(Store::memory, Store::files), storeName);

TEST_P(KeptDays, OnlyTheLatestDaysAreKeptAndNothingElseIsTouched) {
    std::set<std::string> expected;
    // 41 days are placed; only those after kDay - kDaysKept, the latest kDaysKept, are expected to
    // stay.
    for (long long day = kDay - 40; day <= kDay; ++day) {
        place(dayGameName(day), "x");
        if (day > kDay - kDaysKept) expected.insert(dayGameName(day));
    }
    // Names in the folder that do not have the form of a day's game are expected to stay, whatever
    // their dates.
    for (const char* other : {"daily/notes.txt", "daily/2026-02-30.tumbrix", "daily/2020-01-01.txt",
                              "daily/2020-01-01.tumbrix.tmp", "daily/x2020-01-01.tumbrix"}) {
        place(other, "x");
        expected.insert(other);
    }
    // Outside daily/, so pruning must leave it even though its name has the form of a day's game.
    place("2020-01-01.tumbrix", "beside the folder");
    place("daily/1999-01-01.tumbrix", "x");  // an old day played again with the clock turned back: spared
    expected.insert("daily/1999-01-01.tumbrix");
    // With the spared day counted, the folder still holds kDaysKept day games, so the oldest of
    // the latest goes.
    expected.erase(dayGameName(kDay - kDaysKept + 1));  // the spared day takes a place

    // The last argument is the day in play; its game is spared however old it is.
    keepLatestDays(texts(), kDaysKept, dayOf(915148800));  // 1999-01-01
    EXPECT_EQ(daysFolder(), expected);
    EXPECT_EQ(textOf("2020-01-01.tumbrix"), "beside the folder");
}

TEST_P(KeptDays, TheDaysBestIsItsKeptGameAndScoreDatIsLeftAlone) {
    int score = 0;
    const std::string kept = keptDayGame(kDay, score);
    place("score.dat", "77\n");
    // Exactly kDaysKept older days, so keeping today's game makes one too many.
    for (long long day = kDay - kDaysKept; day < kDay; ++day) place(dayGameName(day), "an older day");

    // Nothing is kept for kDay yet, so loading gives a best of 0.
    startKeptDailyGame(kDay, texts(), game, piece);  // no game kept yet: no best
    loadBestScore(game);
    EXPECT_EQ(game.highest, 0);
    std::string error;
    // Both saves go to the day's store: the checks show that score.dat and best-game.tumbrix are
    // left alone.
    ASSERT_TRUE(game.bestScoreStore->saveGame(kept, error)) << error;
    ASSERT_TRUE(game.bestScoreStore->save(score, error)) << error;
    EXPECT_EQ(textOf("daily/2026-03-14.tumbrix"), kept);
    EXPECT_EQ(textOf("score.dat"), "77\n");
    EXPECT_EQ(textOf("best-game.tumbrix"), scratch::kNothing);
    // kDaysKept + 1 games before the save and kDaysKept after: the oldest, kDay - kDaysKept, is
    // gone.
    EXPECT_EQ(daysFolder().size(), static_cast<std::size_t>(kDaysKept)) << "keeping a day's game prunes the oldest";
    EXPECT_EQ(textOf(dayGameName(kDay - kDaysKept)), scratch::kNothing);

    // Starting again reads the best back out of the kept game, as its score.
    startKeptDailyGame(kDay, texts(), game, piece);
    loadBestScore(game);
    EXPECT_EQ(game.highest, score) << "read back from the day's kept game";
    startKeptDailyGame(kDay + 1, texts(), game, piece);
    loadBestScore(game);
    EXPECT_EQ(game.highest, 0) << "another day, another best";
}

// A day's kept game that gives no best: what is said, and the next best game replaces it.
struct DamagedCase {
    const char* what;
    const char* text;  // the kept text; null: one that cannot be read
    const char* said;
};

std::ostream& operator<<(std::ostream& out, const DamagedCase& c) { return out << c.what; }

class DamagedDay : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDay, IsSaidCountsAsNoBestAndIsReplaced) {
    int score = 0;
    // Both games come from the same helper; only today's score is left in score, and it is not
    // used.
    const std::string otherDay = keptDayGame(kDay - 1, score);
    const std::string today = keptDayGame(kDay, score);
    MemoryTexts texts;
    if (GetParam().text == nullptr) {
        // Reading this name then fails, rather than finding nothing there.
        texts.unreadable.insert("daily/2026-03-14.tumbrix");
    } else {
        const std::string text = GetParam().text;
        // The marker "other day" puts in a real kept game of the day before, which parses but is
        // the wrong day's game.
        texts.texts["daily/2026-03-14.tumbrix"] = text == "other day" ? otherDay : text;
    }

    testing::internal::CaptureStderr();
    startKeptDailyGame(kDay, texts, game, piece);
    // Exactly one line on stderr: the name, the reason, and that the best restarts from 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("tumbrix: daily/2026-03-14.tumbrix: ") +
                                                          GetParam().said + "; the day's best starts again from 0\n");
    loadBestScore(game);
    EXPECT_EQ(game.highest, 0);

    // With the mark cleared the write goes through, and today's game replaces the damaged text.
    texts.unreadable.clear();
    std::string error;
    ASSERT_TRUE(game.bestScoreStore->saveGame(today, error)) << error;
    EXPECT_EQ(texts.texts["daily/2026-03-14.tumbrix"], today);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedDay,
    testing::Values(DamagedCase{"Empty", "", "is empty"},
                    DamagedCase{"CutShort", "tumbrix recording 2\nseed", "line 2: cut short"},
                    DamagedCase{"NotARecording", "77", "not a Tumbrix recording"},
                    DamagedCase{"AnotherDays", "other day", "not the game of 2026-03-14"},
                    DamagedCase{"Unreadable", nullptr, "cannot be read"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

TEST(KeptDay, AGameThatCannotBeKeptSaysWhyInThePlatformsWordsAndPrunesNothing) {
    int score = 0;
    const std::string kept = keptDayGame(kDay, score);
    MemoryTexts texts;
    for (long long day = kDay - 40; day < kDay; ++day) texts.texts[dayGameName(day)] = "an older day";
    // Every write is refused with this text, which must come back as the error unchanged.
    texts.refusal = "QuotaExceededError";

    startKeptDailyGame(kDay, texts, game, piece);
    std::string error;
    EXPECT_FALSE(game.bestScoreStore->saveGame(kept, error));
    EXPECT_EQ(error, "QuotaExceededError");
    EXPECT_STREQ(game.bestScoreStore->gameName, "memory");
    // Still the 40 older days: a game that cannot be kept prunes none of them.
    EXPECT_EQ(texts.texts.size(), 40u);
}

}  // namespace
