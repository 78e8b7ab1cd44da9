// A gamepad in the real game: each pad control gives the picture its key gives, a held move
// repeats, a pad plugged in late is taken up, and a pad that goes during a hold stops it.
#include <SDL.h>
#include <X11/keysym.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"
#include "tests/e2e/pad.h"

namespace e2e {
namespace {

// The pinned start second at the real rate: held moves repeat, pads are read as often as the
// game reads them, and the piece falls a row a second.
constexpr char kPinnedRealClock[] = "@2026-01-01 00:00:00";
constexpr char kPinnedTenthClock[] = "@2026-01-01 00:00:00 x0.1";

constexpr int kFull = 32767;

// One button or the stick's axis of the virtual pad, and where it stands while held.
struct Input {
    bool isAxis;
    int number;
    int value;
};
constexpr Input button(SDL_GameControllerButton b) { return {false, b, 1}; }
constexpr Input stick(SDL_GameControllerAxis axis, int value) { return {true, axis, value}; }

const Input kDpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
const Input kDpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
const Input kSouth = button(SDL_CONTROLLER_BUTTON_A);
const Input kEast = button(SDL_CONTROLLER_BUTTON_B);
const Input kStart = button(SDL_CONTROLLER_BUTTON_START);
const Input kStickRight = stick(SDL_CONTROLLER_AXIS_LEFTX, kFull);

// Inputs held together, then let go, and the keys that give the same picture.
struct Step {
    const char* name;
    std::vector<Input> inputs;
    std::string keys;
};

const std::vector<Step>& padSteps() {
    static const std::vector<Step> steps = [] {
        std::vector<Step> s = {
            {"d-pad left", {kDpadLeft}, "Left"},
            {"stick left", {stick(SDL_CONTROLLER_AXIS_LEFTX, -kFull)}, "Left"},
            {"d-pad right", {kDpadRight}, "Right"},
            {"stick right", {kStickRight}, "Right"},
            {"d-pad up", {button(SDL_CONTROLLER_BUTTON_DPAD_UP)}, "Up"},
            {"south", {kSouth}, "Up"},
            {"the stick up and the other buttons do nothing; south turns",
             {stick(SDL_CONTROLLER_AXIS_LEFTY, -kFull), button(SDL_CONTROLLER_BUTTON_X),
              button(SDL_CONTROLLER_BUTTON_Y), button(SDL_CONTROLLER_BUTTON_BACK),
              button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), button(SDL_CONTROLLER_BUTTON_RIGHTSTICK),
              stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull), kSouth},
             "Up"},
            {"the stick down, or half way left, does nothing; d-pad right moves",
             {stick(SDL_CONTROLLER_AXIS_LEFTY, kFull), stick(SDL_CONTROLLER_AXIS_LEFTX, -kFull / 2),
              kDpadRight},
             "Right"},
            {"d-pad down", {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, "Down"},
            {"east", {kEast}, "Down"},
            {"Start on a running game", {kStart}, "p"},
            {"moves, a turn and a drop while paused", {kDpadLeft, kSouth, kEast}, "Left Up Down"},
            {"Start on a paused game", {kStart}, "r"},
        };
        for (int drop = 0; drop < 30; ++drop) s.push_back({"east until the game is over", {kEast}, "Down"});
        s.push_back({"Start after a game over", {kStart}, "r"});
        s.push_back({"d-pad left in the new game", {kDpadLeft}, "Left"});
        return s;
    }();
    return steps;
}

class PadTest : public GameTest {
protected:
    // The game with its pads started: SDL starts after the window's first frame, and the frame
    // after a key comes after a read of the pads, once a connected pad is taken up. What a pad
    // holds before it is taken up does not act.
    GameProcess* startWithPad(TestPad& pad, const std::string& fakeTime) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = fakeTime;
        options.countFrames = true;
        pad.addTo(options);
        GameProcess* game = start(options);
        if (game == nullptr || padTaken(*game)) return game;
        ADD_FAILURE() << "the game drew no frame after a key";
        return nullptr;
    }

    static std::string set(TestPad& pad, const Input& input, bool held) {
        if (input.isAxis) return pad.axis(input.number, held ? input.value : 0);
        return pad.button(input.number, held);
    }

    // Under the slowed clock the game reads its pads seldom in real time; a key it ignores wakes
    // it, and the frame it then draws comes after a read of the pad as it now stands.
    static bool padTaken(GameProcess& game) {
        const long long before = game.framesShown();
        game.press(XK_Shift_L);
        return game.waitForFrameAfter(before);
    }

    // Holds the step's inputs together until the game has read them, then lets them go.
    static std::string play(GameProcess& game, TestPad& pad, const Step& step) {
        for (const Input& input : step.inputs) {
            if (std::string error = set(pad, input, true); !error.empty()) return error;
        }
        if (!padTaken(game)) return "the game drew no frame after the press";
        for (const Input& input : step.inputs) {
            if (std::string error = set(pad, input, false); !error.empty()) return error;
        }
        return padTaken(game) ? "" : "the game drew no frame after the release";
    }

    // The falling piece's columns once they are as wanted, or as they stand when that never comes.
    static Columns waitForColumns(GameProcess& game, const std::function<bool(Columns)>& wanted) {
        const auto shot = game.waitFor([&](const Shot& s) { return wanted(colouredColumns(s)); });
        return colouredColumns(shot ? *shot : game.shot());
    }

    // The picture after p, and the piece's columns in it: the pause is drawn once the game has
    // taken everything that came before the key, its pads' events included.
    static std::optional<Columns> pausedColumns(GameProcess& game) {
        game.press(XK_p);
        const auto paused = game.waitFor(messageShown);
        if (!paused) return std::nullopt;
        return colouredColumns(*paused);
    }
};

TEST_F(PadTest, EachPadControlGivesThePictureItsKeyGives) {
    LaunchOptions keyed;
    keyed.workDir = dir_.path();
    keyed.fakeTime = kPinnedSlowClock;
    keyed.countFrames = true;
    GameProcess* keyGame = start(keyed);
    ASSERT_NE(keyGame, nullptr);
    std::vector<Shot> byKeys;
    for (const Step& step : padSteps()) {
        ASSERT_TRUE(typeScript(*keyGame, step.keys)) << step.name << ": " << step.keys;
        byKeys.push_back(keyGame->shot());
    }
    keyGame->kill();
    std::remove(scoreFile().c_str());  // the pad's game starts with the same best score

    TestPad pad(dir_);
    GameProcess* padGame = startWithPad(pad, kPinnedSlowClock);
    ASSERT_NE(padGame, nullptr);
    for (std::size_t i = 0; i < padSteps().size(); ++i) {
        const Step& step = padSteps()[i];
        ASSERT_EQ(play(*padGame, pad, step), "") << "step " << i << ", " << step.name;
        const auto steady = steadyShot(*padGame);
        ASSERT_TRUE(steady) << step.name;
        ASSERT_EQ(waitForSamePicture(*padGame, byKeys[i], Seconds(1)), "")
            << "step " << i << ", " << step.name << ": not the picture of " << step.keys;
    }
}

// A pad connected before the start plays from the first moments, though SDL is loaded only after
// the window's first frame: its d-pad moves the piece before the piece's first step down, within
// the first second of the game's clock. The clock at a tenth of its rate makes that second ten
// on a busy machine.
TEST_F(PadTest, APadConnectedBeforeTheStartMovesThePieceInTheFirstSecond) {
    TestPad pad(dir_);
    GameProcess* game = startWithPad(pad, kPinnedTenthClock);
    ASSERT_NE(game, nullptr);
    const Shot spawnedShot = game->shot();
    ASSERT_EQ(lowestColouredRow(spawnedShot), 19) << "the piece is not where it spawns";
    const Columns spawned = colouredColumns(spawnedShot);

    ASSERT_EQ(set(pad, kDpadRight, true), "");
    const auto moved = game->waitFor([&](const Shot& s) { return colouredColumns(s).left > spawned.left; });
    ASSERT_TRUE(moved) << "the pad's d-pad did not move the piece";
    EXPECT_EQ(lowestColouredRow(*moved), 19) << "the piece fell a row before the pad moved it";
}

// Held, the d-pad and the stick move the piece again and again, as far as the walls; one press
// moves it one column, which cannot bring it there from where it spawns.
TEST_F(PadTest, AHeldMoveRepeats) {
    TestPad pad(dir_);
    GameProcess* game = startWithPad(pad, kPinnedRealClock);
    ASSERT_NE(game, nullptr);
    const Columns spawned = colouredColumns(game->shot());
    ASSERT_GE(spawned.left, 2);
    ASSERT_LE(spawned.right, 7);

    ASSERT_EQ(set(pad, kDpadLeft, true), "");
    EXPECT_EQ(waitForColumns(*game, [](Columns c) { return c.left == 0; }).left, 0)
        << "the held d-pad did not bring the piece to the left wall";
    ASSERT_EQ(set(pad, kDpadLeft, false), "");
    ASSERT_EQ(set(pad, kStickRight, true), "");
    EXPECT_EQ(waitForColumns(*game, [](Columns c) { return c.right == 9; }).right, 9)
        << "the held stick did not bring the piece to the right wall";
    ASSERT_EQ(set(pad, kStickRight, false), "");
}

// A pad plugged in after the start is taken up: its Start pauses the game and resumes it. What a
// pad holds as it is taken up does not act (the game opens it after SDL's first look at it),
// so the test presses Start once the game has read its pads since the pad came.
TEST_F(PadTest, APadPluggedInLateIsTakenUp) {
    TestPad pad(dir_, true);
    GameProcess* game = startWithPad(pad, kPinnedRealClock);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(pad.attach(), "");
    ASSERT_TRUE(padTaken(*game));
    ASSERT_EQ(set(pad, kStart, true), "");
    EXPECT_TRUE(game->waitFor(messageShown)) << "the late pad's Start did not pause the game";
    ASSERT_EQ(set(pad, kStart, false), "");
    ASSERT_TRUE(padTaken(*game)) << "the release was not read";
    ASSERT_EQ(set(pad, kStart, true), "");
    EXPECT_TRUE(game->waitFor(messageHidden)) << "the late pad's Start did not resume the game";
}

// A pad that goes while a move is held lets the move go; a pad that comes back works again. The
// clock at a tenth of its rate puts the first repeat 2.5 s after the press, time enough for the
// test to take the pad away after the press's move on a busy machine.
TEST_F(PadTest, APadThatGoesDuringAHoldStopsTheRepeat) {
    TestPad pad(dir_);
    GameProcess* game = startWithPad(pad, kPinnedTenthClock);
    ASSERT_NE(game, nullptr);
    const Columns spawned = colouredColumns(game->shot());
    const long long before = game->framesShown();
    ASSERT_EQ(set(pad, kDpadRight, true), "");
    ASSERT_TRUE(game->waitForFrameAfter(before)) << "no frame after the press";
    ASSERT_EQ(pad.detach(), "");
    const auto atDetach = pausedColumns(*game);
    ASSERT_TRUE(atDetach);
    ASSERT_EQ(atDetach->left, spawned.left + 1) << "the press did not move the piece once";

    // Time enough for repeats, had the hold outlived its pad.
    game->press(XK_r);
    ASSERT_TRUE(game->waitFor(messageHidden));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const auto later = pausedColumns(*game);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->left, atDetach->left) << "the piece moved on after its pad went";

    ASSERT_EQ(pad.attach(), "");
    ASSERT_TRUE(padTaken(*game));
    ASSERT_EQ(set(pad, kStart, true), "");
    EXPECT_TRUE(game->waitFor(messageHidden)) << "the pad plugged in again did not resume the game";
}

}  // namespace
}  // namespace e2e
