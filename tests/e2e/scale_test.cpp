// The window at the screen's scale, on X servers of the tests' own: Xft.dpi as desktops set it,
// a screen too small, TUMBRIX_SCALE. At 2x every picture is the 1x picture with every pixel
// doubled, and a resized window shows what a 1x window of half its size shows.
#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"
#include "tests/e2e/own_display.h"
#include "tests/support/frame_count.h"

#include <X11/Xlib.h>  // after the test framework, whose names Xlib's macros would hide

namespace e2e {
namespace {

constexpr char kLargeScreen[] = "1920x1200x24";  // 2x fits at (300, 100), 3x does not
constexpr char kSmallScreen[] = "1024x768x24";   // 800 rows below y = 100 do not fit
constexpr char kDpi192[] = "Xft.dpi: 192";       // what desktops set at 200 %

class ScaleTest : public GameTest {
protected:
    // The test's own X server, which outlives the games started on it.
    const OwnDisplay& ownDisplay(const std::string& screen, const std::string& resources) {
        display_ = std::make_unique<OwnDisplay>(screen, resources);
        return *display_;
    }

    // The game on the test's own display, with TUMBRIX_SCALE set to `scale` unless it is empty;
    // its frames counted into `frameCount` if given.
    GameProcess* startOn(const OwnDisplay& display, const std::string& scale = "",
                         const std::string& frameCount = "") {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = kPinnedSlowClock;
        options.display = display.name();
        if (!scale.empty()) options.environment.push_back("TUMBRIX_SCALE=" + scale);
        if (!frameCount.empty()) {
            options.preload = COUNT_FRAMES_LIBRARY;
            options.environment.push_back("TUMBRIX_FRAME_COUNT=" + frameCount);
        } else {
            options.countFrames = true;  // its keys are known taken before its picture is compared
        }
        return start(options);
    }

private:
    std::unique_ptr<OwnDisplay> display_;
};

struct ScaleCase {
    const char* name;
    const char* screen;
    const char* resources;  // loaded by xrdb; "" for none
    const char* variable;   // TUMBRIX_SCALE; "" for unset
    int scale;
    bool said;              // a line on stderr tells why TUMBRIX_SCALE was not followed
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

const ScaleCase kScaleCases[] = {
    {"Dpi192", kLargeScreen, kDpi192, "", 2, false},
    {"Dpi144", kLargeScreen, "Xft.dpi: 144", "", 2, false},
    {"Dpi120", kLargeScreen, "Xft.dpi: 120", "", 1, false},
    {"NoDpi", kLargeScreen, "", "", 1, false},
    {"ScreenTooSmallFor2x", kSmallScreen, kDpi192, "", 1, false},
    {"VariableOverDpi", kLargeScreen, kDpi192, "1", 1, false},
    {"VariableWithoutDpi", kLargeScreen, "", "2", 2, false},
    {"VariableLargerThanFits", kLargeScreen, "", "3", 2, true},
    {"GarbledVariable", kLargeScreen, kDpi192, "2.5", 2, true},
};

class WindowScaleTest : public ScaleTest, public testing::WithParamInterface<ScaleCase> {};

// The window's size, place and first picture: the 1x start picture, every pixel s x s.
TEST_P(WindowScaleTest, OpensAtScale) {
    const ScaleCase& c = GetParam();
    const OwnDisplay& display = ownDisplay(c.screen, c.resources);
    ASSERT_FALSE(display.name().empty()) << display.error();
    GameProcess* game = startOn(display, c.variable);
    ASSERT_NE(game, nullptr);

    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(game->display(), game->window(), &attributes), 0);
    EXPECT_EQ(attributes.width, 200 * c.scale);
    EXPECT_EQ(attributes.height, 400 * c.scale);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(game->display(), game->window(), DefaultRootWindow(game->display()), 0, 0,
                          &x, &y, &child);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 100);

    const auto first = steadyShot(*game);
    ASSERT_TRUE(first);
    const Shot picture = first->reduced(c.scale);
    ASSERT_FALSE(picture.empty()) << "not made of " << c.scale << " x " << c.scale << " blocks";
    EXPECT_EQ(startPicture(spawnedType(picture)).differences(picture), "");

    const std::string said = game->stderrText();
    EXPECT_EQ(said.find("TUMBRIX_SCALE") != std::string::npos, c.said) << said;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowScaleTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

class DoubledPicturesTest : public ScaleTest, public testing::WithParamInterface<Script> {};

// At Xft.dpi 192 each checkpoint shows the 1x game's picture with every pixel doubled.
TEST_P(DoubledPicturesTest, SameAs1xDoubled) {
    const Script& script = GetParam();
    const OwnDisplay& display = ownDisplay(kLargeScreen, kDpi192);
    ASSERT_FALSE(display.name().empty()) << display.error();
    GameProcess* small = startOn(display, "1");
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(typeScript(*small, script.keys));
    const auto expected = steadyShot(*small);
    ASSERT_TRUE(expected) << "the 1x game's picture did not settle";
    small->kill();  // no two windows overlap on the screen

    GameProcess* large = startOn(display);
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(typeScript(*large, script.keys));
    EXPECT_EQ(waitForSamePicture(*large, expected->enlarged(2)), "") << "keys: " << script.keys;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DoubledPicturesTest, testing::ValuesIn(kCheckpointScripts),
                         [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

// The lower-left corner of a picture: its first `width` columns and `height` rows from the bottom.
Shot lowerLeft(const Shot& shot, int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) pixels.push_back(shot.at(x, y));
    }
    return Shot(width, height, std::move(pixels));
}

// A 2x window resized to 501 x 601 shows the 1x window resized to 251 x 301, doubled: the
// picture stretches with the window and the text keeps its (doubled) size in pixels.
TEST_F(ScaleTest, ResizedWindowAt2xShowsResized1xDoubled) {
    const OwnDisplay& display = ownDisplay(kLargeScreen, kDpi192);
    ASSERT_FALSE(display.name().empty()) << display.error();
    Shot expected;
    for (const char* scale : {"1", "2"}) {
        GameProcess* game = startOn(display, scale);
        ASSERT_NE(game, nullptr);
        const int s = scale[0] - '0';
        XResizeWindow(game->display(), game->window(), 251 * s - (s - 1), 301 * s - (s - 1));
        XSync(game->display(), False);
        const auto resized = game->waitFor([&](const Shot& shot) { return shot.width() == 251 * s - (s - 1); });
        ASSERT_TRUE(resized) << scale << "x: the window was not resized";
        ASSERT_TRUE(typeScript(*game, "Left p"));
        const auto shown = steadyShot(*game);
        ASSERT_TRUE(shown);
        if (s == 1) {
            expected = *shown;
            game->kill();
        } else {
            // The 1x picture's top row and right column fall half outside the 2x window.
            EXPECT_EQ(*shown, lowerLeft(expected.enlarged(2), 501, 601));
        }
    }
}

// At 1x a frame is the game's own drawing and nothing more; at 2x each frame copies its picture
// once, enlarged.
TEST_F(ScaleTest, OnlyAScaledFrameCopiesItsPicture) {
    const OwnDisplay& display = ownDisplay(kLargeScreen, kDpi192);
    ASSERT_FALSE(display.name().empty()) << display.error();
    for (const char* scale : {"1", "2"}) {
        const std::string countFile = dir_.file(std::string("frames-") + scale);
        GameProcess* game = startOn(display, scale, countFile);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(typeScript(*game, "Left Up p"));
        const auto count = readFrameCount(countFile);
        ASSERT_TRUE(count) << scale << "x: no frame counted";
        EXPECT_GT(count->frames, 2) << scale << "x";
        EXPECT_EQ(count->pixelCopies, scale[0] == '1' ? 0 : count->frames) << scale << "x";
        game->kill();
    }
}

}  // namespace
}  // namespace e2e
