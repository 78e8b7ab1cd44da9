// The Windows game draws what the Linux game draws: the same key scripts at the same pinned
// second give the same pictures, pixel for pixel.
#include "tests/windows/windows_test.h"

#include <X11/Xlib.h>

namespace e2e {
namespace {

struct Script {
    const char* name;
    std::string keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

std::string times(int count, const std::string& key) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += key + " ";
    return keys;
}

// The pieces at the pinned second are J J I I S T ...: two J and an I fill the bottom row.
const std::string kDropsToTheTop = times(30, "Down");
const Script kScripts[] = {
    {"StartScreen", ""},
    {"MovesWithWallRefusals",
     "Left Left Left Left Left Up Right Right Right Right Right Right Right Right Up Up"},
    {"RowClear", "Left Left Left Down Down Right Right Right Down"},
    {"Pause", "Right Up Down Left p Left Up Down"},
    {"PauseAndResume", "Right Up p r Left"},
    {"CapitalsAndOtherKeys", "P R Escape F1 space Home Left p P R Left r Right"},
    {"GameOver", kDropsToTheTop},
    {"GameOverAndNewGame", kDropsToTheTop + "r Left"},
};

class PicturesTest : public WindowsTest, public testing::WithParamInterface<Script> {};

TEST_P(PicturesTest, SameAsLinuxGame) {
    const Script& script = GetParam();
    GameProcess* linux = startLinuxGame();
    ASSERT_NE(linux, nullptr);
    ASSERT_TRUE(typeScript(*linux, script.keys));
    const auto expected = steadyShot(*linux);
    ASSERT_TRUE(expected) << "the Linux game's picture did not settle";
    linux->kill();

    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, script.keys));
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "") << "keys: " << script.keys;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PicturesTest, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

using WindowTest = WindowsTest;

// The window's client area is the game's 200 x 400 picture, titled "Tumbrix".
TEST_F(WindowTest, TitledTumbrixWith200By400ClientArea) {
    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    Display* display = testDisplay();
    char* name = nullptr;
    ASSERT_NE(XFetchName(display, windows->window(), &name), 0);
    EXPECT_STREQ(name, "Tumbrix");
    XFree(name);
    const Shot first = windows->shot();
    EXPECT_EQ(first.width(), 200);
    EXPECT_EQ(first.height(), 400);
}

}  // namespace
}  // namespace e2e
