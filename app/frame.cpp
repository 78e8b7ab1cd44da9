// The desktop game's frames, asked for by keys, the gravity deadline, a changed game and the
// window's repaints, and drawn by the idle callback only while one is wanted.
#include "app/frame.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/game_frame.h"
#include "app/window_game.h"
#include "render/scaled_picture.h"

namespace {

bool wanted = false;
bool shownYet = false;
int scale = 1;

constexpr int kNoDeadline = -1;
int deadline = kNoDeadline;  // the GLUT time the one timer is set for
void (*onDeadline)() = nullptr;

// Timers cannot be taken back: one set for a deadline that has moved since asks for nothing.
void onTimer(int due) {
    if (due != deadline) return;
    deadline = kNoDeadline;
    onDeadline();
}

// The piece falls at the first frame more than fallInterval after its last step; a halted game
// has no gravity, and a key or r brings its next frame.
void setGravityTimer() {
    const GameState& game = windowGame.state;
    if (game.halted != 0) {
        deadline = kNoDeadline;
        return;
    }
    wakeAt(game.lastFallTime + game.fallInterval + 1, wantFrame);
}

// The game as it is played: each frame written into the run's recording when it changed the game.
bool playedFrame() {
    if (windowGame.recorder.runRecordedFrame(showFrame)) return true;
    setGravityTimer();
    return false;
}
bool (*frameSource)() = playedFrame;

}  // namespace

void wantFrame() {
    if (wanted) return;
    wanted = true;
    glutIdleFunc(idle);
}

bool frameWanted() { return wanted; }

void idle() {
    if (frameSource()) return;  // stays wanted: the next frame follows at once
    wanted = false;
    glutIdleFunc(nullptr);
}

void showFramesOf(bool (*source)()) { frameSource = source; }

void wakeAt(int glutMs, void (*due)()) {
    onDeadline = due;
    if (glutMs == deadline) return;
    deadline = glutMs;
    const int delayMs = std::max(0, glutMs - glutGet(GLUT_ELAPSED_TIME));
    glutTimerFunc(static_cast<unsigned>(delayMs), onTimer, glutMs);
}

int msUntilDeadline() {
    if (deadline == kNoDeadline) return -1;
    return std::max(0, deadline - glutGet(GLUT_ELAPSED_TIME));
}

namespace {

// At 1x the frame is the game's own GL calls and nothing more.
template <typename Draw>
void show(const Draw& draw) {
    if (scale == 1) {
        draw();
    } else {
        beginScaledPicture(scale, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        draw();
        endScaledPicture();
    }
    glutSwapBuffers();
    shownYet = true;
}

}  // namespace

void showFrame(GameState& state, Piece& piece) {
    show([&] { drawGameFrame(state, piece); });
}

void showPicture(const GameState& state, const Piece& piece) {
    show([&] { drawGamePicture(state, piece); });
}

bool frameShownYet() { return shownYet; }

void setFrameScale(int newScale) { scale = newScale; }

int frameScale() { return scale; }
