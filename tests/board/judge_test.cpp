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
#include "tests/board/judge_games.h"

namespace {

using judge_games::kDay;
using judge_games::kNoon;
using judge_games::wholeGame;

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

// A whole daily game is taken at noon of its day, and its score must match what checkRecording's
// replay reports for the same recording; the id is expected to be 16 characters.
TEST(Judge, TakesAWholeDailyGameWithTheReplaysFigures) {
    const Judgement j = judgeRecording(writeRecording(wholeGame()), kNoon);
    ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
    EXPECT_EQ(j.day, kDay);
    EXPECT_EQ(j.score, replayedScore(wholeGame()));
    EXPECT_GT(j.score, 0);
    EXPECT_GT(j.lines, 0);
    EXPECT_EQ(j.id.size(), 16u);
}

// Each '\n' is turned into "\r\n", so a 100-line text gains 100 bytes. Both the id and the kept
// text must come out the same, so line endings must not enter either of them.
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
    // Every other MoveLeft key, counting from the first (the 1st, 3rd, 5th...), becomes MoveRight.
    // Frames are left alone.
    Recording changed = wholeGame();
    int turned = 0;
    for (RecordedEvent& e : changed.events) {
        if (!e.frame && e.control == Control::MoveLeft && turned++ % 2 == 0) e.control = Control::MoveRight;
    }
    const Judgement j = judgeRecording(writeRecording(changed), kNoon);
    // The changed play may not reach its game over. The test accepts either outcome, but a taken
    // game must score exactly what its own replay does.
    if (j.outcome == Judgement::Taken) {
        EXPECT_EQ(j.score, replayedScore(changed));
    } else {
        EXPECT_EQ(j.error, "the game is not over");
    }
}

// Controls taken after the game over change nothing, and are not a second game.
TEST(Judge, KeysAfterTheGameOverChangeNothing) {
    Recording more = wholeGame();
    // Keys come 100 ms after the last event, by which point the recorded game is already over.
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
    // Only the best score shown at the start changes; the play itself is untouched.
    best.start.best = 123456;
    Recording shifted = wholeGame();
    // The start's clock, its last fall and every event move by the same amount, so every gap
    // between events stays as it was.
    shifted.start.clockMs += 987654;
    shifted.start.lastFallTime += 987654;
    for (RecordedEvent& e : shifted.events) e.ms += 987654;
    for (const Recording& same : {best, shifted}) {
        const Judgement j = judgeRecording(writeRecording(same), kNoon);
        ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
        EXPECT_EQ(j.id, plain.id);
    }
    Recording later = wholeGame();
    // From the middle event on, every event is one millisecond later, so exactly one gap, the one
    // at the middle, grows by 1 ms. That alone must give another id.
    for (std::size_t i = later.events.size() / 2; i < later.events.size(); ++i) later.events[i].ms += 1;
    const Judgement other = judgeRecording(writeRecording(later), kNoon);
    ASSERT_EQ(other.outcome, Judgement::Taken) << other.error;
    EXPECT_NE(other.id, plain.id);
}

// What a recording holds after its game over is not kept: a padded game costs the board nothing.
TEST(Judge, KeepsTheGameOnlyUpToItsGameOver) {
    Recording padded = wholeGame();
    const int end = padded.events.back().ms;
    // 20000 frames follow the end, one millisecond apart, and none of them may reach the kept
    // text.
    for (int i = 1; i <= 20000; ++i) padded.events.push_back({end + i, true, Control::MoveLeft});
    const Judgement j = judgeRecording(writeRecording(padded), kNoon);
    ASSERT_EQ(j.outcome, Judgement::Taken) << j.error;
    EXPECT_EQ(j.canonical, judgeRecording(writeRecording(wholeGame()), kNoon).canonical);
}

// One refused case. make is a plain function pointer so the table can be a const array of
// aggregates, now is the board's clock in seconds, and error is the exact reason expected.
struct Refused {
    const char* what;
    Recording (*make)();
    long long now;
    Judgement::Outcome outcome;
    const char* error;
};

// Keys after the game over that would start a second game must be refused. The error names the
// case as the judge words it.
Recording withSecondGame() {
    Recording two = wholeGame();
    const int end = two.events.back().ms;
    two.events.push_back({end + 100, false, Control::Resume});
    two.events.push_back({end + 200, false, Control::Drop});
    return two;
}
// Half of the events are dropped, so the replay stops before the game over.
Recording notOver() {
    Recording cut = wholeGame();
    cut.events.resize(cut.events.size() / 2);
    return cut;
}
// The start claims two pieces already drawn, so the game does not begin at the day's first piece.
Recording laterPiece() {
    Recording later = wholeGame();
    later.start.piecesDrawn = 2;
    return later;
}
Recording movedPiece() {
    Recording moved = wholeGame();
    // The first piece's start position is changed, which the judge counts as not starting at the
    // day's first piece.
    moved.start.x = -40;
    return moved;
}
Recording freeGame() {
    Recording free = wholeGame();
    free.start.daily = false;
    return free;
}
// wholeGame returns a reference, so this wrapper gives Refused::make the by-value signature it
// needs.
Recording wholeDay() { return wholeGame(); }
Recording fallAfterStart() {
    Recording clock = wholeGame();
    // A clock starting at zero with a last fall far after it is a start no recorder could write.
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
    // Each case is written to text first, so the judge parses it as it would parse a sent game.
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
    // Negative days and times are accepted too, so the rule cannot depend on the values being
    // positive.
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
             // The replacement covers exactly the 14 characters that were found, swapping in the
             // following day while the seed stays the same. If the text is missing, the case still
             // checks that a bare phrase is refused.
             const std::size_t at = t.find("day 2026-03-14");
             return at == std::string::npos ? std::string("no day line") : t.replace(at, 14, "day 2026-03-15");
         }()},
    };
    for (const auto& c : cases) {
        const Judgement j = judgeRecording(c.text, kNoon);
        EXPECT_EQ(j.outcome, Judgement::NotARecording) << c.what;
        // rfind with position 0 only matches at the start, so this checks that the error begins
        // with the prefix.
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
    // Cutting the events in half leaves this game unfinished, so one of the five games must be
    // refused, and the threads mix refusals in with taken games.
    Recording cut = daily_games::play(kDay, 30);
    cut.events.resize(cut.events.size() / 2);
    games.push_back(writeRecording(cut));  // refused: the game is not over
    std::vector<Judgement> alone;
    // Judging each game alone first gives the expected judgements that every threaded result is
    // compared with.
    for (const std::string& g : games) alone.push_back(judgeRecording(g, kNoon));
    ASSERT_EQ(alone.back().outcome, Judgement::NotOneDailyGame);
    // These are marker values in the shared global game. If any replay wrote to it, the check
    // after the join would catch it.
    game.score = 4242;  // the window's game, which the bot above played on
    game.lines = 42;

    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    // Each thread only appends to its own vector, which exists before any thread starts, so the
    // vectors are never shared.
    std::vector<std::vector<Judgement>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread in an order of its own, so that different games overlap.
            for (int n = 0; n < kRounds * static_cast<int>(games.size()); ++n) {
                // Each thread walks the 5 games with a step of t + 1 from offset t. For example,
                // thread 1 takes 1, 3, 0, 2, 4 and thread 3 takes 3, 2, 1, 0, 4. Since 5 is prime,
                // each thread sees every game once per five judgements, 125 judgements in all.
                seen[t].push_back(judgeRecording(games[(n * (t + 1) + t) % games.size()], kNoon));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // After every replay has finished, the global game still holds the marker values set before
    // the threads began.
    EXPECT_EQ(std::make_pair(game.score, game.lines), std::make_pair(4242, 42));
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < static_cast<int>(seen[t].size()); ++n) {
            // The same index formula finds the game this judgement was made on.
            const Judgement& want = alone[(n * (t + 1) + t) % games.size()];
            const Judgement& got = seen[t][n];
            ASSERT_EQ(std::tie(got.outcome, got.error, got.id, got.score, got.lines, got.level, got.canonical),
                      std::tie(want.outcome, want.error, want.id, want.score, want.lines, want.level, want.canonical))
                << "thread " << t << ", judgement " << n;
        }
    }
}

}  // namespace
