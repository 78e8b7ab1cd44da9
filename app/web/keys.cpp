// The page's keys and on-screen buttons: the arrows, p and r, mapped onto the game's controls;
// and a hidden page pauses the game (or the watching) as p does.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "app/web/shell.h"
#include "game/controls.h"
#include "app/window_game.h"

namespace {

// The page's names of the game's keys: KeyboardEvent.key of the arrows and of p and r. Only the
// lowercase letters act, as on the desktop.
struct KeyControl {
    const char* key;
    Control control;
    bool letter;  // a character: typed with Ctrl, Alt or Meta it is another key
};
constexpr KeyControl kKeys[] = {
    {"ArrowLeft", Control::MoveLeft, false}, {"ArrowUp", Control::Turn, false},
    {"ArrowRight", Control::MoveRight, false}, {"ArrowDown", Control::Drop, false},
    {"p", Control::Pause, true}, {"r", Control::Resume, true},
};

const KeyControl* find(const char* key) {
    for (const KeyControl& k : kKeys) {
        if (std::strcmp(k.key, key) == 0) return &k;
    }
    return nullptr;
}

// Whether a key goes to a field of the page that takes typing (the board's name, ...): what is
// typed there is the player's text, not the game's keys, p and r and the arrows included. A
// check box takes no text, and the watching's bar takes the watching's keys: the game's keys
// pass them by.
EM_JS(int, typingInAField, (), {
    var focused = document.activeElement;
    return focused && focused.matches("textarea, select, [contenteditable], input:not([type=checkbox]):not([type=range])") ? 1 : 0;
});

// Keys the game takes never reach the page, so the arrows do not scroll it; every other key,
// and every key typed into a field, is left to the browser. "P" (Shift or Caps Lock) and a p typed with Ctrl, Alt or Meta are
// other characters on the desktop and do nothing here either.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const bool modified = event->ctrlKey || event->altKey || event->metaKey;
    if (typingInAField()) return false;
    if (!modified && watchKey(event->key)) return true;
    const KeyControl* taken = find(event->key);
    if (taken == nullptr || (taken->letter && modified)) return false;
    giveControl(taken->control);
    return true;
}

// Another app, a call or a locked screen: a running game waits for the player's r.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) giveControl(Control::Pause);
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
    if (windowGame.state.gameOver == named) return;
    named = windowGame.state.gameOver;
    nameRestartButton(named);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixPressKey(const char* key) {
    if (watchKey(key)) return;
    if (const KeyControl* taken = find(key)) giveControl(taken->control);
}

void listenToKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, false, onVisibilityChange);
    offerKeyPresses();
}
