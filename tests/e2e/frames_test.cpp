// A game that stands still draws nothing: paused, over, or between two steps of its piece, it
// shows no frame until a key, a gravity step or its window asks for one.
#include <X11/keysym.h>

#include <thread>

#include "tests/e2e/game_test.h"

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
    // The game, counting its frames.
    GameProcess* startCounted() {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = kPinnedSlowClock;  // the next gravity step is 100 s of real time away
        options.countFrames = true;
        return start(options);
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
        // A frame that changed the game is followed by one more; then the game sleeps.
        ASSERT_TRUE(game->waitUntilStill()) << name(state) << ": the game went on drawing";
        const std::optional<FrameCount> still = game->frameCount();
        ASSERT_TRUE(still && still->frames > 0) << name(state) << ": no frame counted";

        // Nothing can bring a frame now but a repaint the window system asks for, and no other
        // window covers this one: a second of nothing.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<FrameCount> later = game->frameCount();
        ASSERT_TRUE(later) << name(state);
        EXPECT_EQ(framesOfItsOwn(*later), framesOfItsOwn(*still))
            << name(state) << ": frames drawn with nothing to change";
        EXPECT_EQ(later->repaintsAsked, still->repaintsAsked)
            << name(state) << ": repaints asked for a window nothing covers";
        EXPECT_EQ(later->idleSet, 0) << name(state) << ": the game woke up with nothing to do";

        const Shot standing = game->shot();
        game->press(XK_Shift_L);  // a key the game ignores still brings one frame, the same picture
        EXPECT_TRUE(game->waitForFrameAfter(later->frames)) << name(state) << ": no frame after a key";
        EXPECT_EQ(game->shot(), standing) << name(state);
        ASSERT_TRUE(game->waitUntilStill()) << name(state);
        EXPECT_EQ(framesOfItsOwn(*game->frameCount()), framesOfItsOwn(*later) + 1)
            << name(state) << ": a key that changes nothing brings one frame";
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
                            Away{"moved off the screen and back", &GameProcess::moveOffScreenAndBack},
                            Away{"covered by another window and uncovered", &GameProcess::coverAndUncover}}) {
        GameProcess* game = startCounted();
        ASSERT_NE(game, nullptr) << away.how;
        game->press(XK_p);
        const std::optional<Shot> paused = game->waitFor(messageShown);
        ASSERT_TRUE(paused) << away.how;
        ASSERT_TRUE(game->waitUntilStill()) << away.how;
        const std::optional<FrameCount> before = game->frameCount();
        ASSERT_TRUE(before) << away.how;

        (game->*away.goAndComeBack)();
        EXPECT_TRUE(game->waitFor([&](const Shot& shot) { return shot == *paused; }))
            << away.how << ": the paused picture did not come back";
        EXPECT_TRUE(game->waitForFrameAfter(before->frames)) << away.how << ": no frame drew it";
        ASSERT_TRUE(game->waitUntilStill()) << away.how;
        // Those frames were the window system's repaints, not frames of the game's own.
        const std::optional<FrameCount> after = game->frameCount();
        EXPECT_GT(after->repaintFrames, before->repaintFrames) << away.how;
        EXPECT_EQ(framesOfItsOwn(*after), framesOfItsOwn(*before)) << away.how;
        game->kill();
    }
}

}  // namespace
}  // namespace e2e
