// The desktop game's frames, asked for by keys, the gravity deadline, a changed game and the
// window's repaints, and drawn by the idle callback only while one is wanted.
#include "app/frame.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <tuple>

#include "app/game_frame.h"
#include "game/piece.h"
#include "game/state.h"
#include "render/scaled_picture.h"

namespace {

bool wanted = false;
int scale = 1;

constexpr int kNoDeadline = -1;
int gravityDeadline = kNoDeadline;  // the GLUT time a gravity timer is set for

// What a frame can change: the field, the counters and flags, and the falling piece's pose. The
// texts follow the counters.
auto moment() {
    return std::make_tuple(game.playfield, game.fallInterval, game.lastFallTime, game.lines,
                           game.level, game.score, game.highest, game.halted, game.gameOver,
                           piece.type, piece.x, piece.y, piece.angle);
}

// Timers cannot be taken back: one set for a deadline that has moved since asks for nothing.
void onGravityDue(int deadline) {
    if (deadline != gravityDeadline) return;
    gravityDeadline = kNoDeadline;
    wantFrame();
}

// The piece falls at the first frame more than fallInterval after its last step; a halted game
// has no gravity, and a key or r brings its next frame.
void setGravityTimer() {
    if (game.halted != 0) {
        gravityDeadline = kNoDeadline;
        return;
    }
    const int deadline = game.lastFallTime + game.fallInterval + 1;
    if (deadline == gravityDeadline) return;
    gravityDeadline = deadline;
    const int delayMs = std::max(0, deadline - glutGet(GLUT_ELAPSED_TIME));
    glutTimerFunc(static_cast<unsigned>(delayMs), onGravityDue, deadline);
}

}  // namespace

void wantFrame() {
    if (wanted) return;
    wanted = true;
    glutIdleFunc(idle);
}

bool frameWanted() { return wanted; }

void idle() {
    const auto before = moment();
    showFrame();
    if (moment() != before) return;  // stays wanted: the next frame follows at once
    wanted = false;
    glutIdleFunc(nullptr);
    setGravityTimer();
}

int msUntilGravity() {
    if (gravityDeadline == kNoDeadline) return -1;
    return std::max(0, gravityDeadline - glutGet(GLUT_ELAPSED_TIME));
}

// At 1x the frame is the game's own GL calls and nothing more.
void showFrame() {
    if (scale == 1) {
        drawGameFrame();
    } else {
        beginScaledPicture(scale, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        drawGameFrame();
        endScaledPicture();
    }
    glutSwapBuffers();
}

void setFrameScale(int newScale) { scale = newScale; }

int frameScale() { return scale; }
