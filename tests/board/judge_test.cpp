// The judge: a daily game is taken with the replay's score, and everything that is not exactly one
// whole daily game of an open day is refused with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "board/judge.h"
#include "game/controls.h"
#include "game/recording.h"
#include "game/replay.h"
#include "game/state.h"
#include "tests/board/daily_games.h"

namespace {

constexpr long long kDay = 20526;  // 2026-03-14
constexpr long long kNoon = kDay * 86400 + 12 * 3600;

const Recording& wholeGame() {
    static const Recording recording = daily_games::play(kDay, 40);
    return recording;
}

int replayedScore(const Recording& recording) {
    std::string line, error;
    EXPECT_TRUE(checkRecording(recording, line, error)) << error;
    return std::stoi(line.substr(6));
}

std::string corpusFile(const char* name) {
    std::ifstream file(std::string(TUMBRIX_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Judge, TakesAWholeDailyGameWithTheReplaysFigures) {
    const Judgement j = judgeRecording(writeRecording(wholeGame()), kNoon);
    ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
    EXPECT_EQ(j.day, kDay);
    EXPECT_EQ(j.score, replayedScore(wholeGame()));
    EXPECT_GT(j.score, 0);
    EXPECT_GT(j.lines, 0);
    EXPECT_EQ(j.id.size(), 16u);
}

TEST(Judge, TheSameGameWrittenOtherwiseHasTheSameId) {
    std::string text = writeRecording(wholeGame());
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Judgement plain = judgeRecording(text, kNoon);
    const Judgement windows = judgeRecording(crlf, kNoon);
    ASSERT_EQ(windows.outcome, Judgement::Taken) << windows.error;
    EXPECT_EQ(plain.id, windows.id);
    EXPECT_EQ(plain.canonical, windows.canonical);
}

// A recording changed by hand is ranked by what it replays to, whatever its sender meant.
TEST(Judge, AGameChangedByHandRanksWhatItReplaysTo) {
    Recording changed = wholeGame();
    int turned = 0;
    for (RecordedEvent& e : changed.events) {
        if (!e.frame && e.control == Control::MoveLeft && turned++ % 2 == 0) e.control = Control::MoveRight;
    }
    const Judgement j = judgeRecording(writeRecording(changed), kNoon);
    if (j.outcome == Judgement::Taken) {
        EXPECT_EQ(j.score, replayedScore(changed));
    } else {
        EXPECT_EQ(j.error, "the game is not over");
    }
}

// Controls taken after the game over change nothing, and are not a second game.
TEST(Judge, KeysAfterTheGameOverChangeNothing) {
    Recording more = wholeGame();
    const int end = more.events.back().ms;
    for (Control c : {Control::MoveLeft, Control::Drop, Control::Pause}) more.events.push_back({end + 100, false, c});
    const Judgement j = judgeRecording(writeRecording(more), kNoon);
    ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
    const Judgement whole = judgeRecording(writeRecording(wholeGame()), kNoon);
    EXPECT_EQ(j.score, whole.score);
    EXPECT_EQ(j.id, whole.id) << "the same game is one entry";
}

// The id is the play's: another best score shown, or the whole clock moved, is the same game; a
// key pressed a millisecond later is another.
TEST(Judge, TheIdIsThePlayNotTheBestLineOrTheClocksOrigin) {
    const Judgement plain = judgeRecording(writeRecording(wholeGame()), kNoon);
    Recording best = wholeGame();
    best.start.best = 123456;
    Recording shifted = wholeGame();
    shifted.start.clockMs += 987654;
    shifted.start.lastFallTime += 987654;
    for (RecordedEvent& e : shifted.events) e.ms += 987654;
    for (const Recording& same : {best, shifted}) {
        const Judgement j = judgeRecording(writeRecording(same), kNoon);
        ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
        EXPECT_EQ(j.id, plain.id);
    }
    Recording later = wholeGame();
    for (std::size_t i = later.events.size() / 2; i < later.events.size(); ++i) later.events[i].ms += 1;
    const Judgement other = judgeRecording(writeRecording(later), kNoon);
    ASSERT_EQ(other.outcome, Judgement::Taken) << other.error;
    EXPECT_NE(other.id, plain.id);
}

// What a recording holds after its game over is not kept: a padded game costs the board nothing.
TEST(Judge, KeepsTheGameOnlyUpToItsGameOver) {
    Recording padded = wholeGame();
    const int end = padded.events.back().ms;
    for (int i = 1; i <= 20000; ++i) padded.events.push_back({end + i, true, Control::MoveLeft});
    const Judgement j = judgeRecording(writeRecording(padded), kNoon);
    ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
    EXPECT_EQ(j.canonical, judgeRecording(writeRecording(wholeGame()), kNoon).canonical);
}

// Events inserted after the `at`th event of the whole game, all at its moment.
Recording withAfter(std::size_t at, std::vector<RecordedEvent> inserted) {
    Recording r = wholeGame();
    for (RecordedEvent& e : inserted) e.ms = r.events[at].ms;
    r.events.insert(r.events.begin() + static_cast<long>(at) + 1, inserted.begin(), inserted.end());
    return r;
}

RecordedEvent key(Control c) { return {0, false, c}; }
RecordedEvent frame() { return {0, true, Control::MoveLeft}; }

// The same play is the same events that change the game, in the same order, the frames at the
// same times on the game's clock: what changes nothing in the game makes no new entry, and is
// not kept. What is kept plays to the same game on its own.
TEST(Judge, WhatChangesNothingInTheGameIsNeitherAnotherPlayNorKept) {
    const Judgement whole = judgeRecording(writeRecording(wholeGame()), kNoon);
    ASSERT_EQ(whole.outcome, Judgement::Taken) << whole.error;
    std::vector<RecordedEvent> pausePairs;
    for (int i = 0; i < 100; ++i) pausePairs.insert(pausePairs.end(), {key(Control::Pause), key(Control::Resume)});
    std::vector<RecordedEvent> whilePaused = {key(Control::Pause)};
    for (int i = 0; i < 300; ++i) {
        whilePaused.insert(whilePaused.end(), {key(Control::MoveLeft), key(Control::Turn), key(Control::Drop),
                                               key(Control::Pause), frame()});
    }
    whilePaused.push_back(key(Control::Resume));
    Recording keyLater = wholeGame();
    for (std::size_t i = 1; i < keyLater.events.size(); ++i) {
        // A key's own millisecond moved, still after the frame before it and before the one after.
        RecordedEvent& e = keyLater.events[i];
        if (!e.frame && keyLater.events[i - 1].ms < e.ms) --e.ms;
    }
    const struct {
        const char* what;
        Recording play;
        bool keptAlike;  // kept as the whole game is, to the byte (keys keep their own times)
    } same[] = {
        {"a hundred pauses taken and left at once", withAfter(3, pausePairs), true},
        {"keys, pauses and frames while paused", withAfter(10, whilePaused), true},
        {"a resume while the game runs", withAfter(20, {key(Control::Resume), key(Control::Resume)}), true},
        {"keys a millisecond earlier between the same frames", keyLater, false},
    };
    for (const auto& c : same) {
        const Judgement j = judgeRecording(writeRecording(c.play), kNoon);
        ASSERT_EQ(j.outcome, Judgement::Taken) << c.what << ": " << j.error;
        EXPECT_EQ(j.id, whole.id) << c.what;
        EXPECT_EQ(j.score, whole.score) << c.what;
        if (c.keptAlike) {
            EXPECT_TRUE(j.canonical == whole.canonical) << c.what;
        }
    }
    // What is kept is whole: it is judged again to itself.
    const Judgement again = judgeRecording(whole.canonical, kNoon);
    EXPECT_EQ(std::tie(again.id, again.canonical, again.score), std::tie(whole.id, whole.canonical, whole.score));
    EXPECT_LT(whole.canonical.size(), writeRecording(wholeGame()).size());
}

// A body of keys that do nothing costs its replay, then is refused: the work a game may ask for
// is bounded by what a player does.
TEST(Judge, RefusesAGamePaddedWithKeysThatChangeNothing) {
    std::vector<RecordedEvent> padding = {key(Control::Pause)};
    padding.insert(padding.end(), 20000, key(Control::MoveLeft));
    padding.push_back(key(Control::Resume));
    const Judgement j = judgeRecording(writeRecording(withAfter(5, padding)), kNoon);
    EXPECT_EQ(j.outcome, Judgement::NotOneDailyGame);
    EXPECT_EQ(j.error, "too many keys that change nothing");
    // A player's share of such keys is taken.
    padding.resize(2000);
    padding.push_back(key(Control::Resume));
    EXPECT_EQ(judgeRecording(writeRecording(withAfter(5, padding)), kNoon).outcome, Judgement::Taken);
}

struct Refused {
    const char* what;
    Recording (*make)();
    long long now;
    Judgement::Outcome outcome;
    const char* error;
};

Recording withSecondGame() {
    Recording two = wholeGame();
    const int end = two.events.back().ms;
    two.events.push_back({end + 100, false, Control::Resume});
    two.events.push_back({end + 200, false, Control::Drop});
    return two;
}
Recording notOver() {
    Recording cut = wholeGame();
    cut.events.resize(cut.events.size() / 2);
    return cut;
}
Recording laterPiece() {
    Recording later = wholeGame();
    later.start.piecesDrawn = 2;
    return later;
}
Recording movedPiece() {
    Recording moved = wholeGame();
    moved.start.x = -40;
    return moved;
}
Recording freeGame() {
    Recording free = wholeGame();
    free.start.daily = false;
    return free;
}
Recording wholeDay() { return wholeGame(); }
Recording fallAfterStart() {
    Recording clock = wholeGame();
    clock.start.clockMs = 0;
    clock.start.lastFallTime = 2000000000;
    return clock;
}

TEST(Judge, RefusesWhatIsNotOneWholeDailyGameOfAnOpenDay) {
    const Refused cases[] = {
        {"r after the game over", withSecondGame, kNoon, Judgement::NotOneDailyGame,
         "more than one game: r after the game over"},
        {"cut before its end", notOver, kNoon, Judgement::NotOneDailyGame, "the game is not over"},
        {"from a later piece", laterPiece, kNoon, Judgement::NotOneDailyGame,
         "the game does not start at the day's first piece"},
        {"the piece moved first", movedPiece, kNoon, Judgement::NotOneDailyGame,
         "the game does not start at the day's first piece"},
        {"a free game", freeGame, kNoon, Judgement::NotOneDailyGame, "not a daily game"},
        {"a last fall after the clock's start", fallAfterStart, kNoon, Judgement::NotOneDailyGame,
         "the clock line is one no game can have: its last fall is later"},
        {"a second before its day", wholeDay, kDay * 86400 - 1, Judgement::NotOneDailyGame,
         "the day 2026-03-14 is not open yet"},
        {"the day after next", wholeDay, (kDay + 2) * 86400, Judgement::NotOneDailyGame,
         "the day 2026-03-14 is closed"},
    };
    for (const Refused& c : cases) {
        const Judgement j = judgeRecording(writeRecording(c.make()), c.now);
        EXPECT_EQ(j.outcome, c.outcome) << c.what;
        EXPECT_EQ(j.error, c.error) << c.what;
    }
}

TEST(Judge, TheDayIsOpenFromItsFirstSecondToTheEndOfTheNextDay) {
    const struct {
        long long now;
        bool open;
    } cases[] = {
        {kDay * 86400 - 1, false},         {kDay * 86400, true},  {kNoon, true},
        {(kDay + 1) * 86400 + 86399, true}, {(kDay + 2) * 86400, false},
    };
    for (const auto& c : cases) EXPECT_EQ(dayIsOpen(kDay, c.now), c.open) << c.now;
    EXPECT_TRUE(dayIsOpen(-1, -1));  // the day before 1970 too
}

TEST(Judge, SaysWhyWhatIsNotARecordingIsNot) {
    const std::string whole = writeRecording(wholeGame());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"a word", "hello"},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"a day that is not its seed's", [&] {
             std::string t = whole;
             const std::size_t at = t.find("day 2026-03-14");
             return at == std::string::npos ? std::string("no day line") : t.replace(at, 14, "day 2026-03-15");
         }()},
    };
    for (const auto& c : cases) {
        const Judgement j = judgeRecording(c.text, kNoon);
        EXPECT_EQ(j.outcome, Judgement::NotARecording) << c.what;
        EXPECT_EQ(j.error.rfind("not a recording: ", 0), 0u) << c.what << ": " << j.error;
    }
    // A free game's file from the corpus is a recording, but not a daily game.
    EXPECT_EQ(judgeRecording(corpusFile("whole-game.tumbrix"), kNoon).error, "not a daily game");
}


// Judged on several threads at once, each game comes to what it comes to alone: the replays
// share nothing, and leave the window's game as it was.
TEST(Judge, ReplaysOnManyThreadsAtOnceGiveWhatOneGives) {
    std::vector<std::string> games;
    for (const int pieces : {5, 20, 40, 80}) games.push_back(writeRecording(daily_games::play(kDay, pieces)));
    Recording cut = daily_games::play(kDay, 30);
    cut.events.resize(cut.events.size() / 2);
    games.push_back(writeRecording(cut));  // refused: the game is not over
    std::vector<Judgement> alone;
    for (const std::string& g : games) alone.push_back(judgeRecording(g, kNoon));
    ASSERT_EQ(alone.back().outcome, Judgement::NotOneDailyGame);
    game.score = 4242;  // the window's game, which the bot above played on
    game.lines = 42;

    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    std::vector<std::vector<Judgement>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread in an order of its own, so that different games overlap.
            for (int n = 0; n < kRounds * static_cast<int>(games.size()); ++n) {
                seen[t].push_back(judgeRecording(games[(n * (t + 1) + t) % games.size()], kNoon));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::make_pair(game.score, game.lines), std::make_pair(4242, 42));
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < static_cast<int>(seen[t].size()); ++n) {
            const Judgement& want = alone[(n * (t + 1) + t) % games.size()];
            const Judgement& got = seen[t][n];
            ASSERT_EQ(std::tie(got.outcome, got.error, got.id, got.score, got.lines, got.level, got.canonical),
                      std::tie(want.outcome, want.error, want.id, want.score, want.lines, want.level, want.canonical))
                << "thread " << t << ", judgement " << n;
        }
    }
}

}  // namespace
