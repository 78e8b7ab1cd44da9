// The window, the GL state and the GLUT callbacks of the desktop game.
#include "app/callbacks.h"

#include <GL/freeglut.h>

#include <string>

#include "app/frame.h"
#include "app/scale.h"
#include "app/window_game.h"
#include "game/daily.h"
#include "game/run_state.h"
#include "render/draw.h"

namespace {

// GLUT's keys for the game's controls; any other key does nothing. Only the lowercase letters
// act: P and R are other characters.
struct KeyControl {
    int key;
    Control control;
};
constexpr KeyControl kSpecialKeys[] = {
    {GLUT_KEY_LEFT, Control::MoveLeft},
    {GLUT_KEY_UP, Control::Turn},
    {GLUT_KEY_RIGHT, Control::MoveRight},
    {GLUT_KEY_DOWN, Control::Drop},
};
constexpr KeyControl kCharacterKeys[] = {
    {'p', Control::Pause},
    {'r', Control::Resume},
};

template <int N>
void press(const KeyControl (&keys)[N], int key) {
    for (const KeyControl& k : keys) {
        if (k.key == key) windowGame.recorder.takeControl(k.control);
    }
    wantFrame();  // the picture after the key shows at once
}

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

void init() {
    loadBestScore(windowGame.state);
    emptyPlayfield(windowGame.state);
    setGameGlState();
}

// A repaint request (the window shown, uncovered or resized) clears only the hidden buffer; the
// frame it asks for brings the picture back.
void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    wantFrame();
}

void keyboard(unsigned char key, int, int) { press(kCharacterKeys, key); }

void special(int key, int, int) { press(kSpecialKeys, key); }

}  // namespace

std::string gameTitle(const GameState& state) {
    return state.daily ? "Tumbrix - daily " + dayText(state.day) : std::string("Tumbrix");
}

void titleTheWindow() { glutSetWindowTitle(gameTitle(windowGame.state).c_str()); }

void openGameWindow(int& argc, char** argv, int scale) {
    windowGame.state.elapsedTime = glutElapsedTime;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200 * scale, 400 * scale);
    glutInitWindowPosition(kWindowLeft, kWindowTop);
    glutCreateWindow(gameTitle(windowGame.state).c_str());
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutDisplayFunc(display);
    init();
    windowGame.recorder.startRecording();
    setFrameScale(scale);
    wantFrame();
}
