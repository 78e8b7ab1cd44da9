// Today's game with the real game: the day's pieces are those of the game started at its
// midnight UTC, whatever the clock and the time zone; the day shows in the title and stays the
// same past midnight; the day's best is kept in daily/ and score.dat is never touched by it.
#include <X11/keysym.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"

namespace e2e {
namespace {

// A few moves and drops from the start: enough pieces that another seed would show.
constexpr char kFewMoves[] = "Down Left Left Down Right Up Down Up Up Down Down";

// The game's options in `dir`, with no window: what it prints.
std::string printed(const std::string& dir, const std::string& arguments) {
    const std::string out = dir + "/.out";
    const std::string command = "cd '" + dir + "' && '" TUMBRIX_BINARY "' " + arguments + " >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = readFile(out).value_or("");
    std::filesystem::remove(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "failed: " + text;
}

class DailyTest : public GameTest {
protected:
    // The game in the test's directory on a slowed clock pinned at `localTime` of `zone`.
    GameProcess* startAt(const std::string& localTime, const std::string& zone,
                         std::vector<std::string> arguments) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = "@" + localTime + " x0.01";
        options.environment = {"TZ=" + zone};
        options.arguments = std::move(arguments);
        return start(options);
    }

    std::string dayFile(const char* day) const { return dir_.file(std::string("daily/") + day + ".tumbrix"); }
};

struct Clock {
    const char* what;
    const char* zone;
    const char* localTime;  // the clock as the zone reads it
    const char* day;        // the UTC day of that second
};

// The time zone never moves the day: the day is UTC's, here one day off the local date either way.
const Clock kClocks[] = {
    {"UTC+14, its next morning", "Pacific/Kiritimati", "2026-03-15 05:20:00", "2026-03-14"},
    {"UTC-12, the evening before", "Etc/GMT+12", "2026-03-13 12:30:00", "2026-03-14"},
    {"before 1970", "UTC", "1969-07-20 20:17:00", "1969-07-20"},
    {"past 2100, past 32 bits", "UTC", "2150-06-01 12:00:00", "2150-06-01"},
};

TEST_F(DailyTest, TheDaysPiecesAreThoseOfTheGameStartedAtItsMidnightUtc) {
    for (const Clock& clock : kClocks) {
        SCOPED_TRACE(clock.what);
        GameProcess* daily = startAt(clock.localTime, clock.zone, {"--daily"});
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(daily->title(), std::string("Tumbrix - daily ") + clock.day);
        ASSERT_TRUE(typeScript(*daily, kFewMoves));
        const std::optional<Shot> played = steadyShot(*daily);
        ASSERT_TRUE(played);
        daily->kill();

        GameProcess* atMidnight = startAt(std::string(clock.day) + " 00:00:00", "UTC", {});
        ASSERT_NE(atMidnight, nullptr);
        EXPECT_EQ(atMidnight->title(), "Tumbrix");
        ASSERT_TRUE(typeScript(*atMidnight, kFewMoves));
        EXPECT_EQ(waitForSamePicture(*atMidnight, *played), "");
        atMidnight->kill();
    }
    EXPECT_FALSE(std::filesystem::exists(scoreFile()));
}

TEST_F(DailyTest, TheDaysBestIsKeptApartAndScoreDatIsNotTouched) {
    writeFile(scoreFile(), "77\n");
    GameProcess* first = startAt("2026-03-14 15:20:00", "UTC", {"--daily", "--record", "run.tumbrix"});
    ASSERT_NE(first, nullptr);
    const std::string highestZero = first->shot().whiteMask(kHighestLine);
    const auto pauseMask = pauseMessage(*first);
    ASSERT_TRUE(pauseMask);
    const auto over = dropUntilOver(*first, *pauseMask);
    ASSERT_TRUE(over);
    const std::string dayBest = over->whiteMask(kHighestLine);
    ASSERT_NE(dayBest, highestZero);
    ASSERT_TRUE(std::filesystem::exists(dayFile("2026-03-14"))) << "kept at the game over";
    ASSERT_EQ(first->closeWindow(Seconds(30)), std::optional<int>(0));

    const std::string kept = printed(dir_.path(), "--replay daily/2026-03-14.tumbrix --check");
    EXPECT_EQ(kept.substr(kept.size() - 18), " daily 2026-03-14\n") << kept;
    const std::string run = printed(dir_.path(), "--replay run.tumbrix --check");
    EXPECT_EQ(run, kept) << "the run was that one game";
    EXPECT_EQ(readFile(scoreFile()), "77\n") << "a daily game leaves score.dat as it was";
    EXPECT_FALSE(std::filesystem::exists(dir_.file("best-game.tumbrix")));

    GameProcess* again = startAt("2026-03-14 23:00:00", "UTC", {"--daily"});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shot().whiteMask(kHighestLine), dayBest) << "Highest is the day's best";
    again->kill();
    GameProcess* nextDay = startAt("2026-03-15 01:00:00", "UTC", {"--daily"});
    ASSERT_NE(nextDay, nullptr);
    EXPECT_EQ(nextDay->shot().whiteMask(kHighestLine), highestZero) << "another day has its own best";
    nextDay->kill();

    // A damaged file is no best at all, says so once, and the next game over replaces it.
    writeFile(dayFile("2026-03-14"), "tumbrix recording 2\nseed 1773446400\nday 2026-03-14\npieces");
    GameProcess* damaged = startAt("2026-03-14 15:30:00", "UTC", {"--daily"});
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->shot().whiteMask(kHighestLine), highestZero);
    ASSERT_TRUE(dropUntilOver(*damaged, *pauseMask));
    ASSERT_EQ(damaged->closeWindow(Seconds(30)), std::optional<int>(0));
    EXPECT_EQ(damaged->stderrText(),
              "tumbrix: daily/2026-03-14.tumbrix: line 4: cut short; the day's best starts again from 0\n");
    EXPECT_EQ(printed(dir_.path(), "--replay daily/2026-03-14.tumbrix --check"), kept)
        << "the same drops score the same";
    EXPECT_EQ(readFile(scoreFile()), "77\n");
}

TEST_F(DailyTest, AGameThatRunsPastMidnightStaysItsDaysGame) {
    GameProcess* slow = startAt("2026-03-14 12:00:00", "UTC", {"--daily"});
    ASSERT_NE(slow, nullptr);
    const int firstPiece = spawnedType(slow->shot());
    ASSERT_NE(firstPiece, 0);
    slow->kill();

    // A clock twenty times as fast, 20 s before midnight: the game has a whole second to read
    // its day however slowly it starts, and midnight comes a second after its clock began, which
    // is before its first picture. The new try starts only once that second is surely over.
    LaunchOptions options;
    options.workDir = dir_.path();
    options.fakeTime = "@2026-03-14 23:59:40 x20";
    options.environment = {"TZ=UTC"};
    options.arguments = {"--daily", "--record", "run.tumbrix"};
    GameProcess* game = start(options);
    ASSERT_NE(game, nullptr);
    const auto pictureSeen = std::chrono::steady_clock::now();
    const auto pauseMask = pauseMessage(*game);
    ASSERT_TRUE(pauseMask);
    ASSERT_TRUE(dropUntilOver(*game, *pauseMask));
    std::this_thread::sleep_until(pictureSeen + std::chrono::milliseconds(1100));
    // Paused at once, before the fast clock's gravity moves the new game's first piece.
    game->press(XK_r);
    game->press(XK_p);
    const auto again = game->waitFor([&](const Shot& shot) { return shot.whiteMask(kMessageLine) == *pauseMask; });
    ASSERT_TRUE(again);
    EXPECT_EQ(spawnedType(*again), firstPiece) << "r deals the day's pieces again";
    EXPECT_EQ(game->title(), "Tumbrix - daily 2026-03-14");
    ASSERT_EQ(game->closeWindow(Seconds(30)), std::optional<int>(0));

    const std::string run = readFile(dir_.file("run.tumbrix")).value_or("");
    const std::size_t end = run.rfind("\nend ");
    ASSERT_NE(end, std::string::npos) << run;
    long long lastMs = 0;
    for (std::size_t line = run.find("events\n") + 7; line < end; line = run.find('\n', line) + 1) {
        lastMs += std::stoll(run.substr(line, run.find(' ', line) - line));
    }
    ASSERT_GT(lastMs, 20000) << "the game ran past midnight";
    const std::string checked = printed(dir_.path(), "--replay run.tumbrix --check");
    EXPECT_EQ(checked.substr(checked.size() - 18), " daily 2026-03-14\n") << checked;
    EXPECT_EQ(checked.substr(0, 14), "score 0 lines ") << "the new try, just begun: " << checked;
}

}  // namespace
}  // namespace e2e
