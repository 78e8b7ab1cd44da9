// Whichever way the game ends, and whether it is running, paused or over, a new best score on
// screen reaches score.dat, and a file the game had no need to write is left byte for byte. A
// game standing still draws no frames, yet ends as promptly as one in play.
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <regex>

#include "tests/e2e/game_test.h"

namespace e2e {
namespace {

enum class Ending { CloseButton, Terminate, Interrupt, HangUp, DisplayLost };

const char* name(Ending ending) {
    switch (ending) {
        case Ending::CloseButton: return "close button";
        case Ending::Terminate: return "SIGTERM";
        case Ending::Interrupt: return "SIGINT";
        case Ending::HangUp: return "SIGHUP";
        case Ending::DisplayLost: return "client killed on the display";
    }
    return "?";
}

int signalOf(Ending ending) {
    switch (ending) {
        case Ending::Terminate: return SIGTERM;
        case Ending::Interrupt: return SIGINT;
        case Ending::HangUp: return SIGHUP;
        default: return 0;
    }
}

// Long enough for a loaded machine; a game that sleeps through its ending waits forever.
constexpr Seconds kEndingLimit(20);

std::optional<int> end(GameProcess& game, Ending ending) {
    switch (ending) {
        case Ending::CloseButton: return game.closeWindow(kEndingLimit);
        case Ending::DisplayLost: return game.killClient(kEndingLimit);
        default: return game.endWithSignal(signalOf(ending), kEndingLimit);
    }
}

// How each ending leaves the process: GLUT exits 0 at a close, a signal is raised again, and a
// lost display ends it with Xlib's status 1.
bool endedAsExpected(Ending ending, int status) {
    switch (ending) {
        case Ending::CloseButton: return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        case Ending::DisplayLost: return WIFEXITED(status) && WEXITSTATUS(status) == 1;
        default: return WIFSIGNALED(status) && WTERMSIG(status) == signalOf(ending);
    }
}

enum class RunState { Running, Paused, Over };

const char* name(RunState state) {
    switch (state) {
        case RunState::Running: return "running";
        case RunState::Paused: return "paused";
        case RunState::Over: return "over";
    }
    return "?";
}

struct EndingCase {
    const char* before;  // score.dat at start
    RunState state;
    Ending ending;
    const char* after;   // one hard drop from the spawn scores 19; empty: what the game over saved
};

class EndingTest : public GameTest {
protected:
    // One hard drop, seen in the Score line, so that the game has taken it before it ends.
    static bool dropOnce(GameProcess& game) {
        const std::string score = game.shot().whiteMask(kScoreLine);
        game.press(XK_Down);
        return game.waitFor([&](const Shot& shot) { return shot.whiteMask(kScoreLine) != score; })
            .has_value();
    }

    // A new best of 19 on screen, then the game brought to the state the case ends it in.
    bool prepare(GameProcess& game, RunState state) {
        if (state == RunState::Over) {
            const auto pauseMask = pauseMessage(game);
            return pauseMask && dropUntilOver(game, *pauseMask);
        }
        if (!dropOnce(game)) return false;
        if (state == RunState::Running) return true;
        game.press(XK_p);
        return game.waitFor(messageShown).has_value();
    }
};

TEST_F(EndingTest, NewBestReachesTheFileAndAnOldOneIsLeftAlone) {
    const EndingCase cases[] = {
        {"5", RunState::Running, Ending::CloseButton, "19"},
        {"5", RunState::Running, Ending::Terminate, "19"},
        {"5", RunState::Running, Ending::DisplayLost, "19"},
        {" 340\n", RunState::Running, Ending::CloseButton, " 340\n"},
        {" 340\n", RunState::Running, Ending::Terminate, " 340\n"},
        {"5", RunState::Paused, Ending::CloseButton, "19"},
        {"5", RunState::Paused, Ending::Terminate, "19"},
        {"5", RunState::Paused, Ending::Interrupt, "19"},
        {"5", RunState::Paused, Ending::HangUp, "19"},
        {"5", RunState::Paused, Ending::DisplayLost, "19"},
        {" 340\n", RunState::Paused, Ending::HangUp, " 340\n"},
        {"5", RunState::Over, Ending::CloseButton, ""},
        {"5", RunState::Over, Ending::Terminate, ""},
        {"5", RunState::Over, Ending::Interrupt, ""},
        {"5", RunState::Over, Ending::HangUp, ""},
        {"5", RunState::Over, Ending::DisplayLost, ""},
    };
    for (const EndingCase& c : cases) {
        const std::string what =
            std::string("\"") + c.before + "\", " + name(c.state) + ", " + name(c.ending);
        writeFile(scoreFile(), c.before);
        GameProcess* game = start();
        ASSERT_NE(game, nullptr) << what;
        ASSERT_TRUE(prepare(*game, c.state)) << what << ": the keys did not show";
        const auto atEnd = readFile(scoreFile());
        const auto status = end(*game, c.ending);
        ASSERT_TRUE(status) << what << ": the game did not end";
        EXPECT_TRUE(endedAsExpected(c.ending, *status)) << what << ": wait status " << *status;
        const auto saved = readFile(scoreFile());
        if (*c.after != '\0') {
            EXPECT_EQ(saved, c.after) << what;
        } else {
            ASSERT_TRUE(saved) << what;
            EXPECT_TRUE(std::regex_match(*saved, std::regex("[1-9][0-9]+"))) << what << ": \"" << *saved << '"';
            EXPECT_EQ(saved, atEnd) << what << ": the game over's save was changed";
        }
        EXPECT_FALSE(readFile(dir_.file("score.dat.tmp"))) << what;
        expectNoSanitizerReport(game->stderrText());
    }
}

}  // namespace
}  // namespace e2e
