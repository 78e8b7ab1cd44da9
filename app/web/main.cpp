// The browser's entry point: the canvas as the game's window, its keys, its best-score store,
// and one frame per animation frame of the page.
#include <GL/glut.h>
#include <emscripten.h>

#include "app/game_frame.h"
#include "app/web/shell.h"
#include "game/run_state.h"
#include "game/state.h"
#include "render/primitives.h"

namespace {

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

}  // namespace

int main(int argc, char** argv) {
    game.elapsedTime = glutElapsedTime;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200, 400);
    glutCreateWindow("Tumbrix");
    listenToKeys();
    useBrowserBestScoreStore();
    loadBestScore(game);
    emptyPlayfield(game);
    setGameGlState();
    // Animation frames: one per display refresh, none while the page is hidden. The clock, not
    // the frame count, paces the game, as on the desktop. The browser shows the canvas when the
    // animation frame returns: there is no buffer to swap.
    emscripten_set_main_loop(drawGameFrame, 0, true);
    return 0;
}
