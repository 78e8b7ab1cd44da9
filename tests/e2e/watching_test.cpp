// Watching at any moment with the real game and real keys: the steps, the jumps and the ends
// reach the pictures the player saw, a jump past either end stops there, and the title says
// where the watching stands.
#include <X11/keysym.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_test.h"
#include "tests/e2e/key_scripts.h"

namespace e2e {
namespace {

// The player's moves: a cleared row, moves and turns, a pause and a resume.
const char* const kPlayed[] = {"Left", "Left", "Left", "Down", "Down", "Right", "Right", "Right",
                               "Down", "Right", "Up", "p",    "r",    "Left"};

// The pictures in order, each one once where it repeats.
void addPicture(std::vector<Shot>& pictures, const Shot& shot) {
    if (pictures.empty() || pictures.back() != shot) pictures.push_back(shot);
}

// Whether `seen` shows every one of `wanted`, in their order, among its own.
bool showsInOrder(const std::vector<Shot>& seen, const std::vector<Shot>& wanted) {
    std::size_t next = 0;
    for (const Shot& shot : seen) {
        if (next < wanted.size() && shot == wanted[next]) ++next;
    }
    return next == wanted.size();
}

// Waits until the window's title is `title`: a key that changes only the title draws no frame.
bool titleBecomes(GameProcess& game, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (game.title() == title) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return false;
}

class WatchingTest : public GameTest {
protected:
    // Plays kPlayed with a recording, the picture after each key kept in order; `events` is then
    // the count of events written down.
    std::vector<Shot> playAndRecord(int* events = nullptr) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.countFrames = true;
        options.arguments = {"--record", "run.tumbrix"};
        options.fakeTime = kPinnedSlowClock;
        GameProcess* player = start(options);
        std::vector<Shot> pictures;
        if (player == nullptr) return pictures;
        addPicture(pictures, steadyShot(*player).value_or(Shot()));
        for (const char* key : kPlayed) {
            if (!typeScript(*player, key)) return {};
            addPicture(pictures, steadyShot(*player).value_or(Shot()));
        }
        if (player->closeWindow(Seconds(30)) != std::optional<int>(0)) return {};
        const std::string run = readFile(dir_.file("run.tumbrix")).value_or("");
        const std::size_t end = run.rfind("\nend ");
        if (events != nullptr && end != std::string::npos) *events = std::stoi(run.substr(end + 5));
        return pictures;
    }

    // Watches the recording on the slowed clock: it stands all but still unless a key moves it.
    GameProcess* watch(const std::string& recording = "run.tumbrix") {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.countFrames = true;
        options.arguments = {"--replay", recording};
        options.fakeTime = kPinnedSlowClock;
        return start(options);
    }

    // Presses `key` `times` times, the picture after each kept.
    static std::vector<Shot> press(GameProcess& game, const char* key, int times) {
        std::vector<Shot> pictures;
        for (int i = 0; i < times; ++i) {
            if (!typeScript(game, key)) break;
            pictures.push_back(game.shot());  // steady: typeScript waited for that
        }
        return pictures;
    }
};

TEST_F(WatchingTest, StepsAndJumpsShowThePicturesThePlayerSaw) {
    int events = 0;
    const std::vector<Shot> played = playAndRecord(&events);
    ASSERT_GE(played.size(), 8u) << "the played game's pictures";
    ASSERT_GE(events, static_cast<int>(std::size(kPlayed)));
    GameProcess* watching = watch();
    ASSERT_NE(watching, nullptr);

    // End, then back one event at a time to the start: every picture the player saw, in reverse.
    ASSERT_TRUE(typeScript(*watching, "End"));
    EXPECT_TRUE(steadyShot(*watching) == played.back()) << "End shows the last picture";
    const std::string title = watching->title();
    const std::size_t half = title.find(" / ");
    ASSERT_NE(half, std::string::npos) << title;
    const std::string length = title.substr(half + 3, title.rfind(' ') - half - 3);
    EXPECT_EQ(title, "Tumbrix - " + length + " / " + length + " x1") << "at the end";
    // One more than there are events: the last stays at the start.
    std::vector<Shot> back = press(*watching, "comma", events + 1);
    ASSERT_EQ(back.size(), static_cast<std::size_t>(events + 1));
    EXPECT_TRUE(back.back() == played.front()) << ", stops at the start";
    std::vector<Shot> backward;
    for (auto shot = back.rbegin(); shot != back.rend(); ++shot) addPicture(backward, *shot);
    addPicture(backward, played.back());
    EXPECT_TRUE(showsInOrder(backward, played)) << backward.size() << " pictures stepping back";

    // Forward one event at a time from Home: the same pictures the other way.
    ASSERT_TRUE(typeScript(*watching, "Home"));
    EXPECT_TRUE(steadyShot(*watching) == played.front()) << "Home shows the start";
    EXPECT_EQ(watching->title(), "Tumbrix - 0:00.0 / " + length + " x1");
    std::vector<Shot> forward = {played.front()};
    for (const Shot& shot : press(*watching, "period", events + 1)) {
        addPicture(forward, shot);
    }
    EXPECT_TRUE(forward == backward) << forward.size() << " pictures stepping on: " << "stepping on shows what stepping back showed";

    // The whole game lies within 5 s of its clock: Right goes to its end, Left to its start.
    ASSERT_TRUE(typeScript(*watching, "Home Right"));
    EXPECT_TRUE(steadyShot(*watching) == played.back()) << "Right past the end stops there";
    ASSERT_TRUE(typeScript(*watching, "Left"));
    EXPECT_TRUE(steadyShot(*watching) == played.front()) << "Left past the start stops there";
}

TEST_F(WatchingTest, PlusAndMinusSetThePaceTheTitleShows) {
    GameProcess* watching = watch(std::string(TUMBRIX_CORPUS_DIR) + "/whole-game.tumbrix");
    ASSERT_NE(watching, nullptr);
    ASSERT_TRUE(typeScript(*watching, "Home"));
    const std::string title = watching->title();
    const std::string stem = title.substr(0, title.rfind(' ') + 1);
    const struct {
        KeySymbol key;
        const char* pace;
    } steps[] = {{XK_plus, "x2"},     {XK_plus, "x4"},     {XK_plus, "x8"},   {XK_plus, "x16"},
                 {XK_plus, "x16"},    {XK_minus, "x8"},    {XK_minus, "x4"},  {XK_minus, "x2"},
                 {XK_minus, "x1"},    {XK_minus, "x1/2"},  {XK_minus, "x1/4"}, {XK_minus, "x1/4"}};
    for (const auto& step : steps) {
        watching->press(step.key, step.key == XK_plus);
        EXPECT_TRUE(titleBecomes(*watching, stem + step.pace)) << watching->title() << " for " << step.pace;
    }
}

}  // namespace
}  // namespace e2e
