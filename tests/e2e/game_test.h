// The fixture of the end-to-end tests: a temporary directory and the games started in it.
#pragma once

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace e2e {

inline bool messageShown(const Shot& shot) { return shot.anyWhite(kMessageLine); }
inline bool messageHidden(const Shot& shot) { return !shot.anyWhite(kMessageLine); }

class GameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no display for the games: " << testDisplayError();
        ASSERT_FALSE(dir_.path().empty()) << "cannot create a temporary directory";
    }

    // On failure a PNG of every game still running is kept; sanitizer reports always fail.
    void TearDown() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        for (std::size_t i = 0; i < games_.size(); ++i) {
            GameProcess& game = *games_[i];
            if (HasFailure() && game.alive()) {
                std::string name = std::string(info->test_suite_name()) + "." + info->name();
                std::replace(name.begin(), name.end(), '/', '_');
                const std::string png =
                    std::string(E2E_ARTIFACT_DIR) + "/" + name + "." + std::to_string(i) + ".png";
                if (game.savePng(png)) std::cerr << "screenshot of the failed game: " << png << '\n';
            }
            game.kill();
            expectNoSanitizerReport(game.stderrText());
        }
        games_.clear();
    }

    static void expectNoSanitizerReport(const std::string& text) {
        for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"}) {
            EXPECT_EQ(text.find(report), std::string::npos) << "the game's stderr:\n" << text;
        }
    }

    // Starts the game in the test's directory; nullptr (and a failure) if it shows no window.
    GameProcess* start(const std::string& fakeTime = kPinnedSlowClock) {
        LaunchOptions options;
        options.workDir = dir_.path();
        options.fakeTime = fakeTime;
        return start(options);
    }

    GameProcess* start(const LaunchOptions& options) {
        std::string error;
        auto game = GameProcess::launch(options, error);
        if (game == nullptr) {
            ADD_FAILURE() << "cannot start the game: " << error;
            return nullptr;
        }
        games_.push_back(std::move(game));
        return games_.back().get();
    }

    std::string scoreFile() const { return dir_.file("score.dat"); }

    // The glyphs of "Paused - press r to resume", to tell a pause from a game over.
    std::optional<std::string> pauseMessage(GameProcess& game) {
        game.press(XK_p);
        const auto paused = game.waitFor(messageShown);
        game.press(XK_r);
        if (!paused || !game.waitFor(messageHidden)) return std::nullopt;
        return paused->whiteMask(kMessageLine);
    }

    // Hard-drops pieces where they spawn until a spawn ends the game. After each drop, p and r
    // make sure the game has taken the key before the next one goes out. A piece spawned over
    // the stack may settle, and end the game, only in the first frame after r.
    std::optional<Shot> dropUntilOver(GameProcess& game, const std::string& pauseMask) {
        const auto gameOverShown = [&](const Shot& shot) {
            return messageShown(shot) && shot.whiteMask(kMessageLine) != pauseMask;
        };
        for (int drop = 0; drop < 40; ++drop) {
            game.press(XK_Down);
            game.press(XK_p);
            const auto halted = game.waitFor(messageShown);
            if (!halted) return std::nullopt;
            if (gameOverShown(*halted)) return halted;
            game.press(XK_r);
            const auto resumed = game.waitFor(
                [&](const Shot& shot) { return messageHidden(shot) || gameOverShown(shot); });
            if (!resumed) return std::nullopt;
            if (gameOverShown(*resumed)) return resumed;
        }
        return std::nullopt;
    }

    TempDir dir_;
    std::vector<std::unique_ptr<GameProcess>> games_;
};

}  // namespace e2e
