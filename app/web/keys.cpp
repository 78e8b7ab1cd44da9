// The page's keys and on-screen buttons: the arrows, p and r, mapped to the calls the desktop's
// callbacks make; and a hidden page pauses the game as p does.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "app/web/shell.h"
#include "game/piece.h"
#include "game/run_state.h"
#include "game/state.h"

namespace {

// The desktop's special-key callback: arrows act only while the game runs.
bool arrow(const char* key) {
    if (std::strcmp(key, "ArrowLeft") == 0) {
        if (game.halted == 0) piece.moveLeft(20);
    } else if (std::strcmp(key, "ArrowUp") == 0) {
        if (game.halted == 0) piece.rotate(90);
    } else if (std::strcmp(key, "ArrowRight") == 0) {
        if (game.halted == 0) piece.moveRight(20);
    } else if (std::strcmp(key, "ArrowDown") == 0) {
        if (game.halted == 0) piece.drop();
    } else {
        return false;
    }
    return true;
}

// The desktop's keyboard callback: lowercase p and r only.
bool letter(const char* key) {
    if (std::strcmp(key, "p") == 0) {
        pauseGame(game);
    } else if (std::strcmp(key, "r") == 0) {
        resumeGame(game);
    } else {
        return false;
    }
    return true;
}

// Keys the game takes never reach the page, so the arrows do not scroll it; every other key
// is left to the browser. "P" (Shift or Caps Lock) and a p typed with Ctrl, Alt or Meta are
// other characters on the desktop and do nothing here either.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    bool modified = event->ctrlKey || event->altKey || event->metaKey;
    return arrow(event->key) || (!modified && letter(event->key));
}

// Another app, a call or a locked screen: a running game waits for the player's r.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) pauseGame(game);
    return false;
}

// Gives the page Module.pressKey(name): its buttons and gestures press the key they stand for,
// "ArrowLeft", "p", ..., through the same rules as the keyboard.
EM_JS(void, offerKeyPresses, (), {
    Module.pressKey = function(key) {
        var size = lengthBytesUTF8(key) + 1;
        var text = _malloc(size);
        stringToUTF8(key, text, size);
        _tumbrixPressKey(text);
        _free(text);
    };
});

// The r button's name and text: what r does now.
EM_JS(void, nameRestartButton, (int gameOver), {
    var button = document.querySelector('button[data-key="r"]');
    if (button) button.textContent = gameOver ? "New game" : "Resume";
});

}  // namespace

void nameRButton() {
    static int named = 0;  // the page's button starts as "Resume"
    if (game.gameOver == named) return;
    named = game.gameOver;
    nameRestartButton(named);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixPressKey(const char* key) {
    if (!arrow(key)) letter(key);
}

void listenToKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, false, onVisibilityChange);
    offerKeyPresses();
}
