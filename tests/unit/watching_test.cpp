// Watching at any moment: every move to a moment leaves the game exactly as the player's stood
// then, a move past either end stops there, and the pace and the line are the watching's own.
#include "game/watching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/moment.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/state.h"
#include "tests/support/bot.h"
#include "tests/support/played_run.h"

#include "random_play.h"

namespace {

using fixture::whole;

// The player's game as it stood after each step of a random game, with the events written by then.
struct Seen {
    std::size_t events;
    int clockMs;
    std::string game;
    int lines;
};

struct Played {
    Recording recording;
    std::vector<Seen> seen;
};

Played playAndLook(unsigned seed, int steps) {
    Played played;
    played::start(seed, 50);
    fixture::playRandomly(seed, steps, [&] {
        played.seen.push_back(
            {playedGame.recorder.runRecording().events.size(), played::clockMs, whole(game, piece), game.lines});
    });
    played.recording = playedGame.recorder.runRecording();
    return played;
}

constexpr GameFrame noFrame = runRules;

// The game the watching shows.
std::string shown(const Watching& watching) { return whole(watching.game().state(), watching.game().piece()); }

TEST(Watching, EveryMomentReachedIsThePlayersGameThen) {
    for (unsigned seed : {4u, 1767225600u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Played played = playAndLook(seed, 600);
        const Recording& r = played.recording;
        Watching watching;
        std::string error;
        ASSERT_TRUE(watching.begin(r, 0, error)) << error;
        for (const Seen& seen : played.seen) {
            // A moment on the clock brings in every event up to it; the next one may share it.
            const bool nextLater = seen.events == r.events.size() || r.events[seen.events].ms > seen.clockMs;
            if (!nextLater) continue;
            watching.seek(seen.clockMs - r.start.clockMs, 0);
            ASSERT_EQ(shown(watching), seen.game) << "at " << seen.clockMs << " ms";
        }
        // Back from the end one event at a time, through every picture the player saw.
        watching.toEnd(0);
        std::size_t at = r.events.size();
        for (auto seen = played.seen.rbegin(); seen != played.seen.rend(); ++seen) {
            for (; at > seen->events; --at) watching.step(-1, 0);
            ASSERT_EQ(shown(watching), seen->game) << "after " << at << " events";
        }
        EXPECT_TRUE(watching.paused());
    }
}

// A seek, then the watching running on to the end by the clock: the same game as the recording
// played straight through.
TEST(Watching, RunsOnFromAnyMomentToTheSameEnd) {
    const Played played = playAndLook(9, 400);
    std::string line, error;
    ASSERT_TRUE(checkRecording(played.recording, line, error)) << error;
    const std::string end = whole(game, piece);
    for (long long from : {0LL, 1234LL, lengthOf(played.recording) / 2}) {
        Watching watching;
        ASSERT_TRUE(watching.begin(played.recording, 0, error));
        watching.seek(lengthOf(played.recording), 0);
        watching.seek(from, 0);
        watching.catchUp(1LL << 40, noFrame);
        EXPECT_TRUE(watching.finished());
        EXPECT_EQ(shown(watching), end) << "from " << from;
    }
}

// Each key's move from a given moment: where the watching then stands and whether it runs.
struct Move {
    const char* what;
    void (*move)(Watching&);
    long long fromMs;   // the moment it starts from; -1: the end
    bool fromPaused;
    long long toMs;     // -1: the end
    bool toPaused;
};

const Move kMoves[] = {
    {"Right", [](Watching& w) { w.skip(5000, 0); }, 1000, false, 6000, false},
    {"Right paused", [](Watching& w) { w.skip(5000, 0); }, 1000, true, 6000, true},
    {"Left", [](Watching& w) { w.skip(-5000, 0); }, 7500, false, 2500, false},
    {"Left past the start", [](Watching& w) { w.skip(-5000, 0); }, 3000, false, 0, false},
    {"Right past the end", [](Watching& w) { w.skip(5000, 0); }, -1, false, -1, false},
    {"Home", [](Watching& w) { w.toStart(0); }, 7500, false, 0, true},
    {"End running", [](Watching& w) { w.toEnd(0); }, 1000, false, -1, false},
    {"End paused", [](Watching& w) { w.toEnd(0); }, 1000, true, -1, true},
    {"a moment past the end", [](Watching& w) { w.seek(1LL << 40, 0); }, 0, false, -1, false},
    {"a moment before the start", [](Watching& w) { w.seek(-1, 0); }, 5000, true, 0, true},
    {", at the start", [](Watching& w) { w.step(-1, 0); }, 0, false, 0, true},
};

TEST(Watching, EachMoveStopsAtEitherEndAndKeepsTheRunAsItWas) {
    const Played played = playAndLook(12, 200);
    const Recording& r = played.recording;
    ASSERT_GT(lengthOf(r), 10000);
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        Watching watching;
        std::string error;
        ASSERT_TRUE(watching.begin(r, 0, error));
        watching.seek(m.fromMs < 0 ? lengthOf(r) : m.fromMs, 0);
        if (m.fromPaused) watching.pause(0);
        m.move(watching);
        const long long to = m.toMs < 0 ? lengthOf(r) : m.toMs;
        EXPECT_EQ(watching.momentMs(0), to);
        EXPECT_EQ(watching.paused(), m.toPaused);
        EXPECT_EQ(watching.finished(), m.toMs < 0);
        const std::string there = shown(watching);
        ASSERT_TRUE(watching.begin(r, 0, error));
        watching.catchUp(to, noFrame);
        EXPECT_EQ(there, shown(watching)) << "the game as the watching running there has it";
    }
}

// Keys pressed within the game's first millisecond share its start on the clock: every way
// back to the start still shows the game before them, and running on from there plays them.
TEST(Watching, TheStartIsTheGameBeforeItsFirstEventThoughKeysShareItsMoment) {
    played::start(1767225600);
    const std::string atStart = whole(game, piece);
    for (Control c : {Control::MoveLeft, Control::MoveLeft, Control::MoveLeft}) played::control(c, 0);
    const std::string afterKeys = whole(game, piece);
    played::control(Control::Drop, 2);
    played::control(Control::MoveRight, 0);
    const Recording r = playedGame.recorder.runRecording();
    ASSERT_EQ(momentOf(r, r.events[2]), 0) << "three keys at the start's moment";
    ASSERT_NE(afterKeys, atStart);
    const struct {
        const char* what;
        void (*move)(Watching&);
    } ways[] = {
        {"Home", [](Watching& w) { w.toStart(0); }},
        {"Left past the start", [](Watching& w) { w.skip(-5000, 0); }},
        {"a moment of 0", [](Watching& w) { w.seek(0, 0); }},
        {"a moment before the start", [](Watching& w) { w.seek(-1, 0); }},
        {", back to the start", [](Watching& w) { for (int i = 0; i < 64; ++i) w.step(-1, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Watching watching;
        std::string error;
        ASSERT_TRUE(watching.begin(r, 0, error));
        watching.toEnd(0);
        way.move(watching);
        EXPECT_EQ(shown(watching), atStart);
        EXPECT_EQ(watching.momentMs(0), 0);
        watching.resume(0);
        watching.catchUp(0, noFrame);
        EXPECT_EQ(shown(watching), afterKeys) << "running on, the keys at the start come due at once";
    }
}

// . and , go one event on and back, paused, to the moment of the last event played.
TEST(Watching, StepsGoOneEventOnOrBackPaused) {
    const Played played = playAndLook(3, 50);
    const Recording& r = played.recording;
    Watching watching;
    std::string error;
    ASSERT_TRUE(watching.begin(r, 0, error));
    watching.step(1, 0);
    watching.step(1, 0);
    EXPECT_TRUE(watching.paused());
    EXPECT_EQ(watching.momentMs(100000), momentOf(r, r.events[1]));
    watching.step(-1, 0);
    EXPECT_EQ(watching.momentMs(0), momentOf(r, r.events[0]));
    watching.catchUp(1LL << 40, noFrame);
    EXPECT_EQ(watching.momentMs(0), momentOf(r, r.events[0])) << "paused: nothing comes due";
    watching.toEnd(0);
    watching.step(1, 0);
    EXPECT_TRUE(watching.finished());
    EXPECT_EQ(watching.momentMs(0), lengthOf(r));
}

TEST(Watching, ThePaceDoublesAndHalvesFromAQuarterTo16) {
    const Played played = playAndLook(5, 600);
    Watching watching;
    std::string error;
    ASSERT_TRUE(watching.begin(played.recording, 0, error));
    struct Step {
        bool faster;
        const char* pace;
        long long movedIn1000Ms;
    };
    const Step steps[] = {
        {true, "x2", 2000},   {true, "x4", 4000},   {true, "x8", 8000},     {true, "x16", 16000},
        {true, "x16", 16000}, {false, "x8", 8000},  {false, "x4", 4000},    {false, "x2", 2000},
        {false, "x1", 1000},  {false, "x1/2", 500}, {false, "x1/4", 250},   {false, "x1/4", 250},
    };
    long long now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pace);
        if (s.faster) {
            watching.faster(now);
        } else {
            watching.slower(now);
        }
        const long long before = watching.momentMs(now);
        now += 1000;
        EXPECT_EQ(watching.momentMs(now) - before, s.movedIn1000Ms);
        const std::string line = watching.line(now);
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), s.pace);
    }
}

// The bar's marks: at each, the watching finds more rows cleared than a millisecond before; and
// every clear the player made is marked.
TEST(Watching, TheMomentsRowsWereClearedAreMarked) {
    played::start(1767225600);
    int clears = 0;
    for (int n = 0; n < 60 && game.gameOver == 0; ++n) {
        const int linesBefore = game.lines;
        bot::playGame(1 << 30, 1, false);
        clears += game.lines > linesBefore ? 1 : 0;
    }
    const Recording r = playedGame.recorder.runRecording();
    const std::vector<long long> marks = rowsClearedAt(r);
    ASSERT_GT(clears, 0);
    EXPECT_EQ(static_cast<int>(marks.size()), clears);
    Watching watching;
    std::string error;
    ASSERT_TRUE(watching.begin(r, 0, error));
    for (long long mark : marks) {
        watching.seek(mark - 1, 0);
        const int before = watching.game().state().lines;
        watching.seek(mark, 0);
        EXPECT_GT(watching.game().state().lines, before) << "at " << mark << " ms";
    }
}

TEST(Watching, TheLineShowsTheMomentTheLengthAndThePace) {
    const struct {
        long long ms;
        const char* text;
    } moments[] = {{0, "0:00.0"}, {99, "0:00.0"}, {59999, "0:59.9"}, {60000, "1:00.0"},
                   {83456, "1:23.4"}, {605000, "10:05.0"}, {-40, "0:00.0"}};
    for (const auto& m : moments) EXPECT_EQ(momentText(m.ms), m.text) << m.ms;

    Recording r;
    r.start.clockMs = 700;
    r.events = {{700 + 83456, false, Control::Pause}, {700 + 605000, false, Control::Resume}};
    Watching watching;
    std::string error;
    ASSERT_TRUE(watching.begin(r, 1000, error)) << error;
    watching.faster(1000);
    EXPECT_EQ(watching.line(1000 + 41728), "1:23.4 / 10:05.0 x2");
    EXPECT_EQ(watching.nextTickMs(1000 + 41728), 1000 + 41828) << "1:23.5 comes sooner than a tenth of a second";
    EXPECT_EQ(watching.line(1LL << 40), "10:05.0 / 10:05.0 x2") << "the end stops the clock";
    EXPECT_EQ(watching.nextTickMs(1LL << 40), -1);
    for (int i = 0; i < 3; ++i) watching.slower(1000 + 41728);
    EXPECT_EQ(watching.nextTickMs(1000 + 41728), 1000 + 41728 + 176) << "at x1/4, 1:23.5 is 44 ms x 4 away";
}

}  // namespace
