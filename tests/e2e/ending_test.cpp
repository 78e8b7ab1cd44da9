// Whichever way the game ends, a new best score on screen reaches score.dat, and a file the game
// had no need to write is left byte for byte.
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/e2e/game_test.h"

namespace e2e {
namespace {

enum class Ending { CloseButton, Terminate, DisplayLost };

const char* name(Ending ending) {
    switch (ending) {
        case Ending::CloseButton: return "close button";
        case Ending::Terminate: return "SIGTERM";
        case Ending::DisplayLost: return "client killed on the display";
    }
    return "?";
}

std::optional<int> end(GameProcess& game, Ending ending) {
    switch (ending) {
        case Ending::CloseButton: return game.closeWindow(Seconds(20));
        case Ending::Terminate: return game.endWithSignal(SIGTERM, Seconds(20));
        case Ending::DisplayLost: return game.killClient(Seconds(20));
    }
    return std::nullopt;
}

// How each ending leaves the process: GLUT exits 0 at a close, a signal is raised again, and a
// lost display ends it with Xlib's status 1.
bool endedAsExpected(Ending ending, int status) {
    switch (ending) {
        case Ending::CloseButton: return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        case Ending::Terminate: return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        case Ending::DisplayLost: return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    }
    return false;
}

struct EndingCase {
    const char* before;  // score.dat at start
    Ending ending;
    const char* after;   // one hard drop from the spawn scores 19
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
};

TEST_F(EndingTest, NewBestReachesTheFileAndAnOldOneIsLeftAlone) {
    const EndingCase cases[] = {
        {"5", Ending::CloseButton, "19"},
        {"5", Ending::Terminate, "19"},
        {"5", Ending::DisplayLost, "19"},
        {" 340\n", Ending::CloseButton, " 340\n"},
        {" 340\n", Ending::Terminate, " 340\n"},
    };
    for (const EndingCase& c : cases) {
        const std::string what = std::string("\"") + c.before + "\", " + name(c.ending);
        writeFile(scoreFile(), c.before);
        GameProcess* game = start();
        ASSERT_NE(game, nullptr) << what;
        ASSERT_TRUE(dropOnce(*game)) << what << ": the drop did not show";
        const auto status = end(*game, c.ending);
        ASSERT_TRUE(status) << what << ": the game did not end";
        EXPECT_TRUE(endedAsExpected(c.ending, *status)) << what << ": wait status " << *status;
        EXPECT_EQ(readFile(scoreFile()), c.after) << what;
        EXPECT_FALSE(readFile(dir_.file("score.dat.tmp"))) << what;
        expectNoSanitizerReport(game->stderrText());
    }
}

}  // namespace
}  // namespace e2e
