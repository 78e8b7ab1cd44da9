// Watching at any moment on Windows: the corpus's whole game watched by the .exe and by the
// Linux game with the same keys shows the same picture after each, the Linux game's the pictures
// its player saw.
#include "tests/windows/windows_test.h"

#include <filesystem>

namespace e2e {
namespace {

// Home pauses, and every key after it keeps the watching paused: the pictures stand still.
const char* const kKeys[] = {"Home", "Right", "Right", "comma", "comma", "period", "Left", "End", "comma"};

TEST_F(WindowsTest, KeysReachTheSameMomentsAsOnLinux) {
    const std::string game = std::string(TUMBRIX_CORPUS_DIR) + "/whole-game.tumbrix";
    std::filesystem::copy_file(game, dir_.file("game.tumbrix"));
    GameProcess* windows = startWindows({exe(), "--replay", "game.tumbrix"}, "", kWatchClock);
    ASSERT_NE(windows, nullptr);
    LaunchOptions options;
    options.workDir = dir_.path();
    options.countFrames = true;
    options.arguments = {"--replay", "game.tumbrix"};
    GameProcess* linux = start(options);
    ASSERT_NE(linux, nullptr);
    for (const char* key : kKeys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(typeScript(*linux, key));
        const std::optional<Shot> expected = steadyShot(*linux);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(typeScript(*windows, key));
        EXPECT_EQ(waitForSamePicture(*windows, *expected), "");
        EXPECT_EQ(windows->title(), linux->title());
    }
    const Shot last = readPng(std::string(TUMBRIX_CORPUS_DIR) + "/whole-game.png");
    ASSERT_TRUE(typeScript(*windows, "End"));
    EXPECT_EQ(waitForSamePicture(*windows, last), "") << "End: the player's last picture";
}

}  // namespace
}  // namespace e2e
