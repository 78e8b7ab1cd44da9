// Recordings: a game played and written down replays to the same game; the file reads back as
// written, and every fault in it is named; the best game kept is the game that made the best.
#include "game/recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/daily.h"
#include "game/piece.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/state.h"
#include "tests/support/played_run.h"

#include "board.h"
#include "random_play.h"

namespace {

using fixture::playRandomly;
using fixture::whole;

// Tests the record-and-replay chain end to end. Games come from the played fixture's live state
// (game, piece, playedGame and its clock), driven by playRandomly or by dropping pieces.
// runRecording gives the events; writeRecording and readRecording carry them through text;
// playRecording, replayTo, ReplayedGame and checkRecording replay them, and the results are
// compared through the `whole` fingerprint. Hand-made texts check each of readRecording's error
// messages and that a failed read leaves its target unchanged. Further tests check which game is
// kept as the best, and check the corpus files against their stored lines.
TEST(Recording, AGameWrittenDownReplaysToTheSameGame) {
    for (unsigned seed : {1u, 2u, 3u, 1767225600u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The second argument to start is the best shown at the start, as the kept-game test below
        // confirms with a best of 10.
        played::start(seed, 120);
        playRandomly(seed, 3000);
        // Taken now, because the second half of the test plays the recording again on this same
        // live game.
        const std::string live = whole(game, piece);
        const int liveScore = game.score;

        Recording read;
        std::string error;
        // The events go through text first, so the replay uses what a file would hold.
        ASSERT_TRUE(readRecording(writeRecording(playedGame.recorder.runRecording()), read, error)) << error;
        EXPECT_EQ(read.events, playedGame.recorder.runRecording().events);
        ReplayedGame replayed;
        ASSERT_TRUE(playRecording(read, replayed, error)) << error;
        EXPECT_EQ(whole(replayed.state(), replayed.piece()), live);
        const std::string line = replayed.checkLine();
        // The check line begins with the score; only the part before " lines" is compared.
        EXPECT_EQ(line.substr(0, line.find(" lines")), "score " + std::to_string(liveScore));

        // Played again from its start on the played game, each control and frame at its time,
        // the recording comes to the same game and writes itself down the same.
        played::startFrom(read.start);
        for (const RecordedEvent& event : read.events) {
            // Setting the clock to each event's time before acting makes the live recorder see the
            // same times, so it writes the same events again.
            played::clockMs = event.ms;
            if (event.frame) {
                playedGame.recorder.runRecordedFrame(runRules);
            } else {
                playedGame.recorder.takeControl(event.control);
            }
        }
        EXPECT_EQ(whole(game, piece), live);
        EXPECT_EQ(playedGame.recorder.runRecording().events, read.events);
    }
}

// A few random games of free and daily runs, written down.
std::vector<Recording> someRecordings() {
    // Seeds 5 and 6 give free games with a best of 40, and seed 7 a daily run of day 20526, so
    // both kinds of start are covered.
    std::vector<Recording> recordings;
    for (unsigned seed : {5u, 6u, 7u}) {
        if (seed == 7u) {
            played::startDaily(20526);
        } else {
            played::start(seed, 40);
        }
        playRandomly(seed, 1500);
        // push_back stores a copy before the next start replaces the played game.
        recordings.push_back(playedGame.recorder.runRecording());
    }
    return recordings;
}

TEST(Replay, GamesReplayedOnManyThreadsAtOnceEndAsOneThreadEndsThem) {
    const std::vector<Recording> recordings = someRecordings();
    std::vector<std::string> expected;
    std::string error;
    for (const Recording& r : recordings) {
        ReplayedGame one;
        ASSERT_TRUE(playRecording(r, one, error)) << error;
        // The expected end of each recording is computed on this thread first, one recording at a
        // time.
        expected.push_back(whole(one.state(), one.piece()) + one.checkLine());
    }
    constexpr int kThreads = 4;
    std::vector<std::vector<std::string>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread takes the recordings in a rotated order, so threads replay different
        // recordings at the same moment; it captures t by value and the rest by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const Recording& r = recordings[(t + round) % recordings.size()];
                ReplayedGame mine;
                std::string why;
                // Errors are not asserted inside the thread; a bad replay shows as a mismatch
                // after the join.
                playRecording(r, mine, why);
                seen[t].push_back(whole(mine.state(), mine.piece()) + mine.checkLine());
            }
        });
    }
    // `seen` is read only after every thread has joined, and each thread writes only its own
    // seen[t].
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(seen[t][round], expected[(t + round) % recordings.size()]) << "thread " << t;
        }
    }
}

// Any moment reached apart is the game played there event by event; a copy of it, or a game
// assigned from it, plays on from there to the same end, the next pieces included.
TEST(Replay, AMomentReachedApartIsTheGameThereAndPlaysOnFromIt) {
    const std::vector<Recording> recordings = someRecordings();
    std::string error;
    for (const Recording& r : recordings) {
        ReplayedGame end;
        ASSERT_TRUE(playRecording(r, end, error)) << error;
        const std::size_t n = r.events.size();
        // The cuts cover nothing played, one event, the middle, the last event, all of them, and
        // past the end, where stepping stops at n while replayTo is given the larger count.
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, n / 3, n / 2, n - 1, n, n + 5}) {
            SCOPED_TRACE("cut at event " + std::to_string(cut) + " of " + std::to_string(n));
            ReplayedGame stepped;
            ASSERT_TRUE(stepped.start(r.start, error)) << error;
            for (std::size_t i = 0; i < cut && i < n; ++i) stepped.play(r.events[i]);
            const std::string steppedThere = whole(stepped.state(), stepped.piece());

            ReplayedGame there;
            ASSERT_TRUE(replayTo(r, cut, there, error)) << error;
            EXPECT_EQ(whole(there.state(), there.piece()), steppedThere);

            // `copy` exercises the copy constructor; `assigned` is started first, so the
            // assignment overwrites a started game rather than an empty one.
            ReplayedGame copy = there;
            ReplayedGame assigned;
            ASSERT_TRUE(assigned.start(r.start, error)) << error;
            assigned = there;
            EXPECT_EQ(whole(assigned.state(), assigned.piece()), steppedThere);
            for (std::size_t i = cut; i < n; ++i) {
                assigned.play(r.events[i]);
                copy.play(r.events[i]);
            }
            const std::string atEnd = whole(end.state(), end.piece()) + end.checkLine();
            EXPECT_EQ(whole(assigned.state(), assigned.piece()) + assigned.checkLine(), atEnd);
            EXPECT_EQ(whole(copy.state(), copy.piece()) + copy.checkLine(), atEnd);
        }
    }
}

TEST(Recording, ReadsBackExactlyWhatWasWritten) {
    Recording r;
    // A seed above the signed 32-bit range and negative numbers check that each value reads back
    // with its sign and range intact.
    r.start = {4000000000u, 17, -5, -80, -360, 270, 1234, 1000};
    int ms = 1234;
    // Times grow by code times 997, so ms runs 1234, 2231, 4225 and so on; code 6 is a frame, and
    // code % 6 gives the controls 0 to 5.
    for (int code = 0; code <= 6; ++code) {
        ms += code * 997;
        r.events.push_back({ms, code == 6, static_cast<Control>(code % 6)});
    }
    Recording read;
    std::string error;
    ASSERT_TRUE(readRecording(writeRecording(r), read, error)) << error;
    // Writing what was read gives the same text, so nothing is lost or reordered in between.
    EXPECT_EQ(writeRecording(read), writeRecording(r));
    EXPECT_EQ(read.events, r.events);
    EXPECT_EQ(writeRecording(r).rfind("tumbrix recording 1\nseed 4000000000\npieces", 0), 0u)
        << "a free game is written as it always was";

    // With the start marked daily and its day and seed set, the writer switches to format 2 with a
    // day line.
    r.start.daily = true;
    r.start.day = 20526;
    r.start.seed = dailySeed(r.start.day);
    const std::string daily = writeRecording(r);
    EXPECT_EQ(daily.rfind("tumbrix recording 2\nseed 1773446400\nday 2026-03-14\npieces 17\n", 0), 0u) << daily;
    ASSERT_TRUE(readRecording(daily, read, error)) << error;
    EXPECT_TRUE(read.start.daily);
    EXPECT_EQ(read.start.day, 20526);
    EXPECT_EQ(writeRecording(read), daily);
}

// A minimal valid file: format 1, one piece, and two events (a frame, then a control), with an end
// line counting 2.
constexpr char kGood[] =
    "tumbrix recording 1\nseed 7\npieces 1\nbest 0\npiece 0 0 0\nclock 0 0\nevents\n1001 .\n5 <\nend 2\n";

struct BadCase {
    const char* what;
    std::string text;
    const char* says;  // a part of the error
};

// Replaces only the first occurrence; `from` must occur in kGood, since a find of npos would make
// replace throw.
std::string with(const std::string& from, const std::string& to) {
    std::string text = kGood;
    return text.replace(text.find(from), from.size(), to);
}

TEST(Recording, EveryFaultIsNamed) {
    const BadCase cases[] = {
        {"empty", "", "not a Tumbrix recording"},
        {"another file", "PNG\r\n", "not a Tumbrix recording"},
        {"no version", with("recording 1", "recording"), "line 1: no format version"},
        {"newer version", with("recording 1", "recording 3"), "newer Tumbrix (format 3"},
        {"cut after a header line", std::string(kGood).substr(0, 36), "ends before its \"best\" line"},
        {"cut in a header line", std::string(kGood).substr(0, 40), "line 4: cut short"},
        {"cut in the events", std::string(kGood).substr(0, 80), "line 9: cut short"},
        {"cut after the events", std::string(kGood).substr(0, 79), "cut short: the file ends before"},
        {"cut in the end line", std::string(kGood).substr(0, sizeof kGood - 3), "line 10: cut short"},
        {"count that lies", with("end 2", "end 3"), "counts 3 events, the file holds 2"},
        {"huge count", with("end 2", "end 99999999999999999999"), "the file holds 2"},
        {"huge pieces", with("pieces 1", "pieces 2000000000"), "\"pieces\" needs numbers from 1"},
        {"no pieces", with("pieces 1", "pieces 0"), "\"pieces\" needs numbers"},
        {"seed past 32 bits", with("seed 7", "seed 4294967296"), "\"seed\" needs numbers"},
        {"header out of order", with("seed 7\npieces 1", "pieces 1\nseed 7"), "line 2: expected \"seed\""},
        {"piece off the cells", with("piece 0 0 0", "piece 10 0 0"), "pose"},
        {"piece half turned", with("piece 0 0 0", "piece 0 0 45"), "pose"},
        {"time backwards", with("5 <", "-5 <"), "line 9: \"-5\" is not a time"},
        {"time with a sign", with("5 <", "+5 <"), "not a time"},
        {"clock past its end", with("5 <", "2147483647 <"), "runs past"},
        {"unknown control", with("5 <", "5 x"), "line 9: \"x\" is no control"},
        {"two controls", with("5 <", "5 <<"), "no control"},
        {"extra word", with("5 <", "5 < <"), "expected a time and an event"},
        {"text after the end", std::string(kGood) + "1 .\n", "text after the end line"},
        {"a NUL inside", with("1001 .", std::string("1001 \0", 6)), "no control"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recording r;
        // A seed of 99 marks the recording, so the test can see that a failed read wrote nothing
        // into it.
        r.start.seed = 99;
        std::string error;
        EXPECT_FALSE(readRecording(c.text, r, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(r.start.seed, 99u) << "a bad file leaves the recording as it was";
    }
    Recording r;
    std::string error;
    // with("\n", "\r\n") changes only the first newline, so one CRLF line end among LF ones must
    // be accepted.
    EXPECT_TRUE(readRecording(with("\n", "\r\n"), r, error)) << "a line end of \\r\\n is still a line end: " << error;
    std::string endless = with("1001 .\n5 <\nend 2\n", "");
    for (std::size_t i = 0; i <= kMostEvents; ++i) endless += "0 .\n";
    EXPECT_FALSE(readRecording(endless + "end 4000001\n", r, error));
    EXPECT_EQ(error, "line 4000008: more than 4000000 events, more than any run holds");
}

constexpr char kGoodDaily[] =
    "tumbrix recording 2\nseed 1773446400\nday 2026-03-14\npieces 1\nbest 0\npiece 0 0 0\nclock 0 0\n"
    "events\n1001 .\nend 1\n";

std::string withDaily(const std::string& from, const std::string& to) {
    std::string text = kGoodDaily;
    return text.replace(text.find(from), from.size(), to);
}

TEST(Recording, ADailyGamesDayIsReadAndHeldToItsSeed) {
    const BadCase cases[] = {
        {"a day in format 1", withDaily("recording 2", "recording 1"), "line 3: a \"day\" line in a format 1 recording"},
        {"another day's seed", withDaily("seed 1773446400", "seed 1773446401"),
         "line 3: the day 2026-03-14 does not give the seed 1773446401 (its seed is 1773446400)"},
        {"no such date", withDaily("2026-03-14", "2026-02-29"), "line 3: \"day\" needs a date written YYYY-MM-DD"},
        {"date loosely written", withDaily("2026-03-14", "2026-3-14"), "line 3: \"day\" needs a date"},
        {"a second word", withDaily("2026-03-14", "2026-03-14 x"), "line 3: \"day\" needs a date"},
        {"no date", withDaily("day 2026-03-14", "day "), "line 3: \"day\" needs a date"},
        {"two day lines", withDaily("day 2026-03-14", "day 2026-03-14\nday 2026-03-14"),
         "line 4: expected \"pieces\""},
        {"day before the seed", withDaily("seed 1773446400\nday 2026-03-14", "day 2026-03-14\nseed 1773446400"),
         "line 2: expected \"seed\""},
        {"piece off the cells", withDaily("piece 0 0 0", "piece 10 0 0"), "line 6: the piece's pose"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Recording r;
        std::string error;
        EXPECT_FALSE(readRecording(c.text, r, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(r.start.daily) << "a bad file leaves the recording as it was";
    }
    Recording r;
    std::string error;
    ASSERT_TRUE(readRecording(kGoodDaily, r, error)) << error;
    EXPECT_TRUE(r.start.daily);
    // A date before day 0 reads as day -1, and the seed paired with it here is accepted.
    ASSERT_TRUE(readRecording(withDaily("seed 1773446400\nday 2026-03-14", "seed 4294880896\nday 1969-12-31"), r, error))
        << "a day before 1970 has its wrapped seed: " << error;
    EXPECT_EQ(r.start.day, -1);
    // With the day line removed, a format 2 file reads as a free game.
    ASSERT_TRUE(readRecording(withDaily("\nday 2026-03-14", ""), r, error)) << "format 2 without a day is a free game: " << error;
    EXPECT_FALSE(r.start.daily);
}

TEST(Recording, ADailyRunWrittenDownReplaysToTheSameGamesOfItsDay) {
    const long long day = 20526;  // 2026-03-14
    played::startDaily(day);
    playRandomly(5, 3000);
    const std::string live = whole(game, piece);

    const std::string text = writeRecording(playedGame.recorder.runRecording());
    EXPECT_EQ(text.rfind("tumbrix recording 2\nseed 1773446400\nday 2026-03-14\n", 0), 0u) << text.substr(0, 80);
    Recording read;
    std::string error;
    ASSERT_TRUE(readRecording(text, read, error)) << error;
    std::string line;
    // checkRecording replays the run, and the live game must be left as it was.
    ASSERT_TRUE(checkRecording(read, line, error)) << error;
    EXPECT_EQ(whole(game, piece), live);
    // A daily run's check line ends with " daily " and its date, 17 characters in all.
    EXPECT_EQ(line.substr(line.size() - 17), " daily 2026-03-14");

    read.start.daily = false;  // the same run taken as a free game deals other pieces after an r
    ASSERT_TRUE(checkRecording(read, line, error)) << error;
    EXPECT_EQ(line.find("daily"), std::string::npos);
}

TEST(Recording, RAfterADailyGameOverDealsTheDayAgain) {
    const long long day = 20526;
    played::startDaily(day);
    // The types of the pieces one game deals, dropping each where it appears.
    const auto dealt = [] {
        // Starts with the piece already falling, then notes each next piece after a drop 100 ms
        // later, until the game ends.
        std::vector<int> types{piece.type};
        while (game.gameOver == 0) {
            played::control(Control::Drop, 100);
            types.push_back(piece.type);
        }
        return types;
    };
    const std::vector<int> firstGame = dealt();
    ASSERT_GT(firstGame.size(), 10u);
    // Resume after a game over restarts; on a daily run the field, score and piece sequence return
    // to the day's first piece.
    played::control(Control::Resume, 500);
    EXPECT_EQ(game.gameOver, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.playfield, Playfield{});
    EXPECT_EQ(piece.sequence().seed, dailySeed(day));
    EXPECT_EQ(piece.sequence().drawn, 1);
    EXPECT_EQ(piece.x, 0);
    EXPECT_EQ(piece.y, 0);
    EXPECT_EQ(piece.angle, 0);
    // By now the stored best holds the first game's score.
    const int firstScore = played::storedBest;
    // The try may last a piece more or less: the gravity step is timed from the last game's.
    const std::vector<int> secondGame = dealt();
    ASSERT_GT(secondGame.size(), 10u);
    // Only the first ten pieces are compared, since the second game may last a piece more or less.
    EXPECT_EQ(std::vector<int>(secondGame.begin(), secondGame.begin() + 10),
              std::vector<int>(firstGame.begin(), firstGame.begin() + 10))
        << "the same pieces, in the same order";

    Recording kept;
    std::string error, line;
    // keptGame is the text of the kept best game: here the first daily game, which must replay to
    // the first score.
    ASSERT_TRUE(readRecording(played::keptGame, kept, error)) << error;
    EXPECT_TRUE(kept.start.daily);
    EXPECT_EQ(kept.start.day, day);
    ASSERT_TRUE(checkRecording(kept, line, error)) << error;
    EXPECT_EQ(line.substr(0, line.find(" lines")), "score " + std::to_string(firstScore));

    // For a free game the restart keeps drawing from where the sequence stood, so `drawn` is
    // unchanged across Resume.
    played::start(dailySeed(day));  // a free game started at that second goes on from its pieces
    while (game.gameOver == 0) played::control(Control::Drop, 100);
    const int drawn = piece.sequence().drawn;
    played::control(Control::Resume, 500);
    EXPECT_EQ(piece.sequence().drawn, drawn);
}

TEST(Recording, AStartNoGameCanHaveIsRefusedBeforeAnythingPlays) {
    Recording r;
    std::string error;
    // readRecording accepts this start, so the refusal tested is checkRecording's, made before any
    // event plays.
    ASSERT_TRUE(readRecording(with("piece 0 0 0", "piece 200 0 0"), r, error)) << error;
    std::string line;
    EXPECT_FALSE(checkRecording(r, line, error));
    EXPECT_EQ(error, "the falling piece starts outside the field");
}

// Plays a game until its game over by dropping every piece where it appears.
void dropUntilOver() {
    while (game.gameOver == 0) played::control(Control::Drop, 100);
}

TEST(Recording, TheBestGameKeptIsTheGameThatMadeTheBest) {
    // A best of 10 at the start, which the first game must beat.
    played::start(1767225600, 10);
    dropUntilOver();
    const int first = game.score;
    ASSERT_GT(first, 10);
    EXPECT_EQ(played::gamesKept, 1) << "kept at its game over";
    played::control(Control::Resume, 500);
    // A turn before dropping changes the placements, so the second game differs; the test then
    // requires it to score less.
    played::control(Control::Turn, 100);
    dropUntilOver();  // a second game that does not beat the first
    const int second = game.score;
    played::control(Control::Resume, 500);
    EXPECT_EQ(played::gamesKept, 1) << "a game below the best keeps nothing";

    Recording kept;
    std::string error;
    ASSERT_TRUE(readRecording(played::keptGame, kept, error)) << error;
    std::string line;
    ASSERT_TRUE(checkRecording(kept, line, error)) << error;
    EXPECT_EQ(line.substr(0, line.find(" lines")), "score " + std::to_string(first));
    EXPECT_EQ(kept.start.best, 10) << "the best shown when it started";
    EXPECT_TRUE(kept.events.back().frame || kept.events.back().control == Control::Drop)
        << "it ends with the event that ended it, not the r after it";
    EXPECT_LT(second, first);
}

TEST(Recording, ALaterGameThatBeatsTheBestIsKeptFromItsOwnFirstPiece) {
    played::start(1767225600);
    played::control(Control::Drop, 100);
    played::control(Control::Drop, 100);
    while (game.gameOver == 0) played::fallUntil(played::clockMs + 1000);  // a first game of few points
    const int first = game.score;
    played::control(Control::Resume, 300);
    // Taken right after the restart: the kept game's start must be this moment and this point in
    // the sequence, not the first game's.
    const int startMs = played::clockMs;
    const PieceSequence pieces = piece.sequence();
    dropUntilOver();
    ASSERT_GT(game.score, first);
    const int second = game.score;

    Recording kept;
    std::string error;
    ASSERT_TRUE(readRecording(played::keptGame, kept, error)) << error;
    EXPECT_EQ(kept.start.clockMs, startMs);
    EXPECT_EQ(kept.start.piecesDrawn, pieces.drawn);
    EXPECT_EQ(kept.start.best, first);
    std::string line;
    ASSERT_TRUE(checkRecording(kept, line, error)) << error;
    // Dropping every piece where it appears clears no line in this game, so the line count must be
    // 0.
    EXPECT_EQ(line.substr(0, line.find(" level")), "score " + std::to_string(second) + " lines 0");
}

TEST(Recording, TheCorpusChecksToItsLines) {
    for (const char* name : {"whole-game", "pause-and-restart", "daily-tries"}) {
        SCOPED_TRACE(name);
        // TUMBRIX_CORPUS_DIR is a macro naming the folder of stored runs; each name has a .tumbrix
        // recording and a .check file whose first line is the expected check line.
        const std::string base = std::string(TUMBRIX_CORPUS_DIR) + "/" + name;
        Recording r;
        std::string error;
        ASSERT_TRUE(readRecordingFile((base + ".tumbrix").c_str(), r, error)) << error;
        std::string line;
        ASSERT_TRUE(checkRecording(r, line, error)) << error;
        std::ifstream expected(base + ".check");
        std::string expectedLine;
        std::getline(expected, expectedLine);
        EXPECT_EQ(line, expectedLine);
    }
}

}  // namespace
