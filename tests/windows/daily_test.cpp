// Today's game on Windows: the .exe deals the day's pieces, those of the Linux game started at
// the day's midnight UTC; its title says the day; its best is kept in daily\ and score.dat is
// left as it was.
#include "tests/windows/windows_test.h"

#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

using DailyWindowsTest = WindowsTest;

TEST_F(DailyWindowsTest, DealsTheDaysPiecesAndKeepsItsBestApart) {
    std::string keys;
    for (int drop = 0; drop < 30; ++drop) keys += "Down ";
    // The Linux game started at 2026-01-01 00:00:00 UTC, with no best of its own.
    const auto expected = linuxPictureAfter(keys);
    ASSERT_TRUE(expected);

    // What that free game kept goes: the daily game must keep nothing of the free game's.
    fs::remove(dir_.file("best-game.tumbrix"));
    writeFile(scoreFile(), "77\n");
    GameProcess* windows = startWindows({exe(), "--daily"}, "", "@2026-01-01 15:00:00 x0.01");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->title(), "Tumbrix - daily 2026-01-01");
    ASSERT_TRUE(typeScript(*windows, keys));
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "");

    const std::string kept = dir_.file("daily/2026-01-01.tumbrix");
    ASSERT_TRUE(fs::is_regular_file(kept)) << "the day's best game is not kept";
    const Printed checked = run({TUMBRIX_BINARY, "--replay", kept, "--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out.substr(checked.out.size() - std::min<std::size_t>(checked.out.size(), 18)),
              " daily 2026-01-01\n");
    EXPECT_EQ(readFile(scoreFile()), "77\n") << "a daily game leaves score.dat as it was";
    EXPECT_FALSE(fs::exists(dir_.file("best-game.tumbrix")));
}

}  // namespace
}  // namespace e2e
