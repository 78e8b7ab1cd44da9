// Watching at any moment on Windows: the corpus's whole game watched by the .exe and by the
// Linux game with the same keys shows the same picture after each, the Linux game's the pictures
// its player saw.
#include "tests/windows/windows_test.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Home pauses, and every key after it keeps the watching paused: the pictures stand still.
const char* const kKeys[] = {"Home", "Right", "Right", "comma", "comma", "period", "Left", "End", "comma"};

// The Linux game first, then the .exe: a key reaches only the one window that has the focus.
TEST_F(WindowsTest, KeysReachTheSameMomentsAsOnLinux) {
    const std::string game = std::string(TUMBRIX_CORPUS_DIR) + "/whole-game.tumbrix";
    std::filesystem::copy_file(game, dir_.file("game.tumbrix"));
    LaunchOptions options;
    options.workDir = dir_.path();
    options.countFrames = true;
    options.arguments = {"--replay", "game.tumbrix"};
    GameProcess* linux = start(options);
    ASSERT_NE(linux, nullptr);
    std::vector<Shot> pictures;
    std::vector<std::string> titles;
    for (const char* key : kKeys) {
        ASSERT_TRUE(typeScript(*linux, key)) << key;
        pictures.push_back(steadyShot(*linux).value_or(Shot()));
        titles.push_back(linux->title());
    }
    linux->kill();

    GameProcess* windows = startWindows({exe(), "--replay", "game.tumbrix"}, "", kWatchClock);
    ASSERT_NE(windows, nullptr);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        SCOPED_TRACE(kKeys[i]);
        ASSERT_TRUE(typeScript(*windows, kKeys[i]));
        EXPECT_EQ(waitForSamePicture(*windows, pictures[i]), "");
        EXPECT_EQ(windows->title(), titles[i]);
    }
    const Shot last = readPng(std::string(TUMBRIX_CORPUS_DIR) + "/whole-game.png");
    ASSERT_TRUE(typeScript(*windows, "End"));
    EXPECT_EQ(waitForSamePicture(*windows, last), "") << "End: the player's last picture";
}

}  // namespace
}  // namespace e2e
