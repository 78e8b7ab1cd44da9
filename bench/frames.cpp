// The frames that the benchmark times and counts, on the desktop window's game.
#include "bench/frames.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>


#include "app/frame.h"
#include "app/window_game.h"
#include "bench/floor_scene.h"
#include "game/rows.h"
#include "game/run_state.h"
#include "game/state.h"
#include "render/draw.h"

namespace {

// These references alias windowGame, so every frame here works on the same state and piece that
// showFrame draws.
GameState& game = windowGame.state;
Piece& piece = windowGame.piece;
GameState preparedGame;     // the state every full-field frame starts from
// This is true only for Fill::full, whose frame removes rows and so must be restored after every
// frame.
bool refillAfterFrame = false;
GameState dropStart;        // an empty running game, the start of every hard drop
// The next piece type for a hard drop, cycling through 1 to 7.
int nextDropType = 1;

// This wraps glutGet as a plain function, so it can be stored in game.elapsedTime.
int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

// Which type, if any, settles in cell (row, column) of a field with this fill.
int cellFor(Fill fill, int row, int column) {
    // The type is always in 1..7. For example, row 3, column 5 gives 8 % 7 + 1 = 2.
    const int type = (row + column) % 7 + 1;
    switch (fill) {
        case Fill::empty: return 0;
        // A checkerboard: a cell is filled only where row + column is even.
        case Fill::half: return (row + column) % 2 == 0 ? type : 0;
        // Each row leaves one gap at column row % 10, so no row is ever full.
        case Fill::steady: return column == row % 10 ? 0 : type;
        case Fill::full: return type;
    }
    return 0;
}

void displayNothing() {}

}  // namespace

const char* fillName(Fill fill) {
    switch (fill) {
        case Fill::empty: return "empty";
        case Fill::half: return "half";
        case Fill::steady: return "steady";
        case Fill::full: return "full";
    }
    return "?";
}

// This counts the nonzero cells over the visible rows, which gives the cell counts the header
// states for each fill.
int settledCells(Fill fill) {
    int cells = 0;
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int column = 0; column < kFieldColumns; ++column) {
            cells += cellFor(fill, row, column) != 0 ? 1 : 0;
        }
    }
    return cells;
}

bool openBenchWindow(int& argc, char** argv, int scale) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200 * scale, 400 * scale);
    glutInitWindowPosition(300, 100);
    glutCreateWindow("Tumbrix bench");
    // Frames are drawn by the benchmark's own calls, so GLUT's display callback does nothing.
    glutDisplayFunc(displayNothing);
    setGameGlState();
    setFrameScale(scale);
    // Let the window be mapped and exposed, as it is once the game's loop runs.
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    // Set after the window opens, so the game's clock reads GLUT's elapsed time.
    game.elapsedTime = glutElapsedTime;
    return true;
}

void prepareGame(Fill fill) {
    // emptyPlayfield runs first, so rows outside the visible ones are left empty; only the visible
    // rows are then filled.
    emptyPlayfield(game);
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int column = 0; column < kFieldColumns; ++column) {
            game.playfield[row][column] = cellFor(fill, row, column);
        }
    }
    game.lines = game.level = game.score = 0;
    game.fallInterval = 1000;
    game.gameOver = 0;
    pauseGame(game);
    // The status texts are refreshed after the counters are zeroed and the game is paused, so they
    // match the cleared counters and the paused state.
    refreshStatusTexts(game);
    piece.x = piece.y = piece.angle = 0;
    piece.type = 6;
    // The snapshot is taken after the pause and the piece pose are set, so each refill restores
    // them too.
    preparedGame = game;
    refillAfterFrame = fill == Fill::full;

    dropStart = game;
    emptyPlayfield(dropStart);
    // The copy carries the paused state, so halted is cleared here to leave an empty running game.
    dropStart.halted = 0;
}

void bareFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    glutSwapBuffers();
}

void gameFrame() {
    showFrame(game, piece);
    // The refill comes after the frame, so the next frame starts again from all 200 cells.
    if (refillAfterFrame) game = preparedGame;
}

void floorFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFloorScene();
    glFlush();
    glutSwapBuffers();
}

void rulesFrame() {
    piece.update();
    clearFullRows(game);
    if (refillAfterFrame) game = preparedGame;
}

void refillOnly() { game = preparedGame; }

void restoreDropStart() {
    game = dropStart;
    piece.x = piece.y = piece.angle = 0;
    piece.type = nextDropType;
    // Cycles 1 to 7. For example, 7 gives 7 % 7 + 1 = 1.
    nextDropType = nextDropType % 7 + 1;
}

// The timing includes the restore, which restoreDropStart measures alone so that it can be
// subtracted.
void hardDropFromSpawn() {
    restoreDropStart();
    piece.drop();
}
