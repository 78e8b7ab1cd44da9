// Typing key scripts into a game and waiting for its steady pictures.
#include "tests/e2e/key_scripts.h"

#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

std::string times(int count, const std::string& key) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += key + " ";
    return keys;
}

// The pieces at the pinned second are J J I I S T ...: two J and an I fill the bottom row.
const std::string kDropsToTheTop = times(30, "Down");

}  // namespace

const Script kCheckpointScripts[8] = {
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

std::optional<Shot> steadyShot(GameProcess& game) {
    // A game that counts its frames says when it has drawn all it wants to: no need to look.
    if (game.framesShown() >= 0) {
        if (!game.waitUntilStill()) return std::nullopt;
        Shot still = game.shot();
        if (still.empty()) return std::nullopt;
        return still;
    }
    constexpr auto kLook = std::chrono::milliseconds(50);
    constexpr int kSameLooks = 3;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    Shot last = game.shot();
    int same = 0;
    while (Clock::now() < deadline && game.alive()) {
        std::this_thread::sleep_for(kLook);
        Shot next = game.shot();
        same = !next.empty() && next == last ? same + 1 : 0;
        if (same + 1 >= kSameLooks) return next;
        last = std::move(next);
    }
    return std::nullopt;
}

bool typeScript(GameProcess& game, const std::string& script) {
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        // A single capital is its small letter with Shift held.
        const bool capital = word.size() == 1 && std::isupper(static_cast<unsigned char>(word[0]));
        if (capital) word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        const KeySym key = XStringToKeysym(word.c_str());
        if (key == NoSymbol) return false;
        const long long framesBefore = game.framesShown();
        game.press(key, capital);
        // A steady picture alone does not tell a key not taken yet from one that changes
        // nothing; a game that counts its frames tells, as it draws one after every key.
        if (framesBefore >= 0 && !game.waitForFrameAfter(framesBefore)) return false;
        if (!steadyShot(game)) return false;
    }
    return true;
}

std::string waitForSamePicture(GameProcess& game, const Shot& expected, Seconds limit) {
    if (game.waitFor([&](const Shot& shot) { return shot == expected; }, limit)) return "";
    const Shot last = game.shot();
    if (last.empty()) return "the window is gone";
    if (last.width() != expected.width() || last.height() != expected.height()) {
        return "size " + std::to_string(last.width()) + "x" + std::to_string(last.height());
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < last.height(); ++y) {
        for (int x = 0; x < last.width(); ++x) {
            if (last.at(x, y) != expected.at(x, y) && differing++ == 0) {
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
    }
    return std::to_string(differing) + " pixels differ," + first;
}

}  // namespace e2e
