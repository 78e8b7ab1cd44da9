// A game that stands still draws nothing: paused, over, or between two steps of its piece, it
// shows no frame until a key, a gravity step or its window asks for one.
#include <X11/keysym.h>

#include <thread>

#include "tests/e2e/game_test.h"
#include "tests/support/frame_count.h"

namespace e2e {
namespace {

enum class StillState { BetweenSteps, Paused, Over };

const char* name(StillState state) {
    switch (state) {
        case StillState::BetweenSteps: return "between two steps";
        case StillState::Paused: return "paused";
        case StillState::Over: return "over";
    }
    return "?";
}

class FramesTest : public GameTest {
protected:
    // The game, counting its frames into a file of the test's directory.
    GameProcess* startCounted() {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = kPinnedSlowClock;  // the next gravity step is 100 s of real time away
        options.preload = COUNT_FRAMES_LIBRARY;
        options.environment = {"TUMBRIX_FRAME_COUNT=" + countFile()};
        return start(options);
    }

    std::string countFile() const { return dir_.file("frames"); }

    long long frames() const {
        const auto count = readFrameCount(countFile());
        return count ? count->frames : -1;
    }
};

TEST_F(FramesTest, AGameStandingStillDrawsNoFrame) {
    for (StillState state : {StillState::BetweenSteps, StillState::Paused, StillState::Over}) {
        GameProcess* game = startCounted();
        ASSERT_NE(game, nullptr) << name(state);
        const auto pauseMask = pauseMessage(*game);
        ASSERT_TRUE(pauseMask) << name(state);
        if (state == StillState::Paused) {
            game->press(XK_p);
            ASSERT_TRUE(game->waitFor(messageShown)) << name(state);
        }
        if (state == StillState::Over) {
            ASSERT_TRUE(dropUntilOver(*game, *pauseMask)) << name(state);
        }
        // A frame that changed the game is followed by one more; wait until that one is shown.
        long long before = frames();
        for (int settle = 0; settle < 20; ++settle) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long long now = frames();
            if (now == before) break;
            before = now;
        }
        ASSERT_GT(before, 0) << name(state) << ": no frame counted";

        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(frames(), before) << name(state) << ": frames drawn with nothing to change";

        const Shot standing = game->shot();
        game->press(XK_Shift_L);  // a key the game ignores still brings one frame, the same picture
        EXPECT_TRUE(game->waitFor([&](const Shot&) { return frames() > before; }))
            << name(state) << ": no frame after a key";
        EXPECT_EQ(game->shot(), standing) << name(state);
        game->kill();
    }
}

// The display keeps nothing of a window that was away: the game must draw its picture again.
TEST_F(FramesTest, APausedWindowThatComesBackShowsItsPictureAgain) {
    struct Away {
        const char* how;
        void (GameProcess::*goAndComeBack)() const;
    };
    for (const Away away : {Away{"hidden and shown", &GameProcess::hideAndShow},
                            Away{"moved off the screen and back", &GameProcess::moveOffScreenAndBack}}) {
        GameProcess* game = startCounted();
        ASSERT_NE(game, nullptr) << away.how;
        game->press(XK_p);
        const std::optional<Shot> paused = game->waitFor(messageShown);
        ASSERT_TRUE(paused) << away.how;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last frames are over
        const long long before = frames();

        (game->*away.goAndComeBack)();
        EXPECT_TRUE(game->waitFor([&](const Shot& shot) { return shot == *paused; }))
            << away.how << ": the paused picture did not come back";
        EXPECT_TRUE(game->waitFor([&](const Shot&) { return frames() > before; }))
            << away.how << ": no frame drew it";
        game->kill();
    }
}

}  // namespace
}  // namespace e2e
