// Today's game: the day of a second, the seed of a day, the date both ways, and the day's pieces
// against a game started at that midnight.
#include "game/daily.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "game/glibc_random.h"
#include "game/piece.h"
#include "game/recorder.h"
#include "game/shared_values.h"
#include "game/state.h"

namespace {

TEST(Daily, TheDayOfASecondIsItsUtcDate) {
    struct Case {
        long long second;
        long long day;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01"},
        {86399, 0, "1970-01-01"},
        {86400, 1, "1970-01-02"},
        {-1, -1, "1969-12-31"},  // before 1970 the day still starts at midnight
        {-86400, -1, "1969-12-31"},
        {-86401, -2, "1969-12-30"},
        {1773446400, 20526, "2026-03-14"},
        {1773446400 + 86399, 20526, "2026-03-14"},
        {951782400, 11016, "2000-02-29"},
        {4102444799, 47481, "2099-12-31"},
        {4102444800, 47482, "2100-01-01"},  // past 2100, and past the 32 bits of a time_t
        {4107542400, 47541, "2100-03-01"},  // 2100 has no 29 February
        {-62167219200, -719528, "0000-01-01"},
        {253402300799, 2932896, "9999-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(dayOf(c.second), c.day);
        EXPECT_EQ(dayText(c.day), c.text);
        long long read = 12345;
        EXPECT_TRUE(readDayText(c.text, read));
        EXPECT_EQ(read, c.day);
    }
    EXPECT_EQ(dayText(-719529), "-0001-12-31") << "a year before 0000 still names its day";
    EXPECT_EQ(dayText(2932897), "10000-01-01");
}

TEST(Daily, EveryDayOfTenThousandYearsIsTheCalendarsOwn) {
    // Held against the C library's own calendar from 0000-01-01 to 9999-12-31: every day of the
    // years 1600 to 2399, every thirteenth elsewhere.
    constexpr long long k1600 = -135140, k2400 = 157054;
    for (long long day = -719528; day <= 2932896; day += (day >= k1600 && day < k2400) ? 1 : 13) {
        const std::time_t second = static_cast<std::time_t>(day * kSecondsPerDay);
        std::tm utc{};
        ASSERT_NE(gmtime_r(&second, &utc), nullptr);
        char expected[16];
        std::strftime(expected, sizeof expected, "%Y-%m-%d", &utc);
        const std::string text = dayText(day);
        if (utc.tm_year + 1900 >= 1000) {  // strftime writes years below 1000 its own way
            ASSERT_EQ(text, expected) << day;
        }
        long long read = 0;
        ASSERT_TRUE(readDayText(text, read)) << text;
        ASSERT_EQ(read, day) << text;
    }
}

TEST(Daily, OnlyARealDateIsRead) {
    const char* const refused[] = {
        "",           "2026-03-1",   "2026-03-140", "2026-3-14",   "2026/03/14", " 2026-03-14",
        "2026-03-14 ", "+026-03-14", "-026-03-14",  "2026-13-01",  "2026-00-10", "2026-01-00",
        "2026-04-31", "2026-02-29",  "2100-02-29",  "1900-02-29",  "2026-02-30", "2026-03-1x",
        "20260314",   "2026-03-14\n", "10000-01-01", "２026-03-14",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        long long day = 77;
        EXPECT_FALSE(readDayText(text, day));
        EXPECT_EQ(day, 77) << "a refused text leaves the day as it was";
    }
    for (const char* text : {"2024-02-29", "2000-02-29", "1600-02-29", "2026-12-31", "0000-02-29"}) {
        long long day = 0;
        EXPECT_TRUE(readDayText(text, day)) << text;
        EXPECT_EQ(dayText(day), text);
    }
}

TEST(Daily, TheSeedIsTheDaysMidnightAsTheStartSecond) {
    struct Case {
        long long day;
        unsigned seed;
    };
    const Case cases[] = {
        {0, 0u},
        {20526, 1773446400u},            // 2026-03-14
        {-1, 4294880896u},               // 1969-12-31: -86400 cast to unsigned
        {47482, 4102444800u},            // 2100-01-01 still fits 32 bits unsigned
        {49710, 4294944000u},            // 2106-02-06, the last midnight below 2^32
        {49711, 63104u},                 // the next wraps, as the cast of a 64-bit time_t does
        {-719528, static_cast<unsigned>(-62167219200LL)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dailySeed(c.day), c.seed) << c.day;
        EXPECT_EQ(dailySeed(c.day), static_cast<unsigned>(static_cast<std::time_t>(c.day * kSecondsPerDay)));
    }
}

// The day's pieces, dealt as a daily game deals them, are those of a free game started at
// that midnight: glibc's rand() seeded with the start second, which this build's generator and
// the one carried to the page and Windows both give.
TEST(Daily, TheDaysPiecesAreThoseOfAGameStartedAtItsMidnight) {
    PlayedGame played;  // a window's game: its pieces come from the platform's source
    Piece& piece = played.piece;
    for (const long long midnight : {1773446400LL, 0LL, 4102444800LL, -86400LL}) {
        SCOPED_TRACE(midnight);
        const long long day = dayOf(midnight + 54321);  // any second of the day deals its midnight
        piece.deal(dailySeed(day));
        EXPECT_EQ(piece.sequence().seed, static_cast<unsigned>(midnight));
        EXPECT_EQ(piece.sequence().drawn, 1);
        EXPECT_EQ(piece.x, 0);
        EXPECT_EQ(piece.y, 0);
        EXPECT_EQ(piece.angle, 0);

        GlibcRandom atMidnight(static_cast<unsigned>(midnight));
        EXPECT_EQ(piece.type, atMidnight.next() % 7 + 1) << "the first piece";
        for (int drawn = 2; drawn <= 50; ++drawn) {
            EXPECT_EQ(piece.redraw({dailySeed(day), drawn}), atMidnight.next() % 7 + 1) << drawn;
        }
    }
}

}  // namespace
