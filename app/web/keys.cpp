// The page's keys: the arrows, p and r, mapped to the calls the desktop's callbacks make.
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

// The desktop's keyboard callback: lowercase p and r only. "P" (Shift or Caps Lock) and a p
// typed with Ctrl, Alt or Meta are other characters there and do nothing here either.
bool letter(const EmscriptenKeyboardEvent& event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    if (std::strcmp(event.key, "p") == 0) {
        pauseGame(game);
    } else if (std::strcmp(event.key, "r") == 0) {
        resumeGame(game);
    } else {
        return false;
    }
    return true;
}

// Keys the game takes never reach the page, so the arrows do not scroll it; every other key
// is left to the browser.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    return arrow(event->key) || letter(*event);
}

}  // namespace

void listenToKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKeyDown);
}
