// The browser's entry point: the canvas as the game's window, its keys, its best-score store,
// and one frame per animation frame of the page.
#include <GL/glut.h>
#include <emscripten.h>

#include "app/web/shell.h"
#include "game/piece.h"
#include "game/run_state.h"
#include "game/state.h"
#include "render/draw.h"

namespace {

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

// The desktop's idle frame without its buffer swap: the browser shows the canvas by itself when
// the animation frame returns.
void frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawPlayfield(game);
    piece.update();
    drawPiece(piece);
    drawStatus(game);
    glFlush();
}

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
    // the frame count, paces the game, as on the desktop.
    emscripten_set_main_loop(frame, 0, true);
    return 0;
}
