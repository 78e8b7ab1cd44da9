// When the desktop game loads SDL2 for its pads: once its window has shown a frame, never
// before; and where SDL2 is missing, the game plays by its keys and says nothing of it.
#include <X11/keysym.h>

#include <cstdio>
#include <sstream>

#include "tests/e2e/game_test.h"
#include "tests/e2e/pad.h"

namespace e2e {
namespace {

class SdlLoadTest : public GameTest {
protected:
    // The game with every load of SDL2 written down (the sdl_gate library, preloaded), or
    // refused as on a machine without it.
    GameProcess* startWatched(bool sdlAbsent) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = kPinnedSlowClock;
        options.countFrames = true;
        options.preload = SDL_GATE_LIBRARY;
        options.environment.push_back("TUMBRIX_SDL_LOADS=" + dir_.file("sdl-loads"));
        if (sdlAbsent) options.environment.push_back("TUMBRIX_SDL_ABSENT=1");
        return start(options);
    }

    // The frames the game had shown at each load of SDL2, once a key's frame shows that its loop
    // has gone round since the first frame.
    std::vector<long long> framesAtLoads(GameProcess& game) {
        const long long before = game.framesShown();
        game.press(XK_Shift_L);
        EXPECT_TRUE(game.waitForFrameAfter(before)) << "no frame after a key";
        std::vector<long long> frames;
        std::istringstream lines(readFile(dir_.file("sdl-loads")).value_or(""));
        std::string word;
        long long count = 0;
        while (lines >> word >> count) frames.push_back(count);
        return frames;
    }
};

TEST_F(SdlLoadTest, SdlIsLoadedOnceTheWindowHasShownAFrame) {
    GameProcess* game = startWatched(false);
    ASSERT_NE(game, nullptr);
    const std::vector<long long> frames = framesAtLoads(*game);
    ASSERT_EQ(frames.size(), 1u) << "SDL2 should be loaded once";
    EXPECT_GE(frames[0], 1) << "SDL2 was loaded before the window's first frame";
}

// Tried once: a game without SDL2 does not look for it again and again.
TEST_F(SdlLoadTest, WithoutSdlTheGamePlaysByKeysAndSaysNothing) {
    GameProcess* game = startWatched(true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(framesAtLoads(*game).size(), 1u) << "the game should try to load SDL2 once";
    const Columns spawned = colouredColumns(game->shot());
    game->press(XK_Left);
    const auto moved = game->waitFor([&](const Shot& s) { return colouredColumns(s).left == spawned.left - 1; });
    EXPECT_TRUE(moved) << "Left did not move the piece";
    game->press(XK_p);
    EXPECT_TRUE(game->waitFor(messageShown)) << "p did not pause the game";
    EXPECT_EQ(game->stderrText(), "");
}

}  // namespace
}  // namespace e2e
