// The same play: what changes nothing in a game is neither another entry nor kept, and a game
// padded with keys that do nothing is refused.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "board/judge.h"
#include "game/controls.h"
#include "game/recording.h"
#include "tests/board/daily_games.h"
#include "tests/board/judge_games.h"

namespace {

using judge_games::kDay;
using judge_games::kNoon;
using judge_games::wholeGame;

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

}  // namespace
