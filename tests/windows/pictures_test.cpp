// The Windows game draws what the Linux game draws: the same key scripts at the same pinned
// second give the same pictures, pixel for pixel.
#include "tests/windows/windows_test.h"

#include <X11/Xlib.h>

namespace e2e {
namespace {

class PicturesTest : public WindowsTest, public testing::WithParamInterface<Script> {};

TEST_P(PicturesTest, SameAsLinuxGame) {
    const Script& script = GetParam();
    const auto expected = linuxPictureAfter(script.keys);
    ASSERT_TRUE(expected) << "the Linux game showed no settled picture after: " << script.keys;

    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, script.keys));
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "") << "keys: " << script.keys;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PicturesTest, testing::ValuesIn(kCheckpointScripts),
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
