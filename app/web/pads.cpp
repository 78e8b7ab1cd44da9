// The page's gamepads through the browser's Gamepad API, read at each animation frame while one
// is connected, and not at all while none is; the help names the pad that is there.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstring>

#include "app/pad_controls.h"
#include "app/web/shell.h"
#include "app/window_game.h"
#include "game/controls.h"

namespace {

// The browser's button numbers for the pad inputs the game answers: in its standard mapping, and
// on a pad it cannot map, where buttons 0, 1 and 9 are most often the south and east face
// buttons and Start. Either's first stick moves.
struct ButtonInput {
    int button;
    PadInput input;
};
constexpr ButtonInput kStandardButtons[] = {
    {0, PadInput::South},    {1, PadInput::East},      {9, PadInput::Start},
    {12, PadInput::DpadUp},  {13, PadInput::DpadDown}, {14, PadInput::DpadLeft},
    {15, PadInput::DpadRight},
};
constexpr ButtonInput kUnmappedButtons[] = {
    {0, PadInput::South}, {1, PadInput::East}, {9, PadInput::Start},
};

bool listening = false;   // for pads coming and going
bool padsAround = false;  // a pad was connected and has not been found gone since
PadControls controls;

template <int N>
PadInputs pressed(const ButtonInput (&buttons)[N], const EmscriptenGamepadEvent& pad) {
    PadInputs held = 0;
    for (const ButtonInput& b : buttons) {
        if (b.button < pad.numButtons && pad.digitalButton[b.button]) held |= padBit(b.input);
    }
    return held;
}

PadInputs inputsOf(const EmscriptenGamepadEvent& pad) {
    const bool standard = std::strcmp(pad.mapping, "standard") == 0;
    PadInputs held = standard ? pressed(kStandardButtons, pad) : pressed(kUnmappedButtons, pad);
    if (pad.numAxes > 0) held |= stickInputs(pad.axis[0]);
    return held;
}

// What every connected pad holds; none found, the page stops reading until the next connection.
PadInputs heldOnAnyPad() {
    PadInputs held = 0;
    bool found = false;
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
            EmscriptenGamepadEvent pad;
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
            found = true;
            held |= inputsOf(pad);
        }
    }
    padsAround = found;
    return held;
}

// The help's line on the first pad the browser shows the page; hidden while there is none.
EM_JS(void, nameThePad, (), {
    var pads = Array.prototype.filter.call(navigator.getGamepads ? navigator.getGamepads() : [],
        function(pad) { return pad && pad.connected; });
    var help = document.getElementById("gamepad");
    if (!help) return;
    help.hidden = pads.length === 0;
    help.textContent = pads.length === 0 ? "" : "Gamepad " + pads[0].id + ": the d-pad or the " +
        "left stick moves, A (cross) or up turns, B (circle) or down drops, Start pauses, " +
        "resumes and starts a new game.";
});

EM_BOOL onPadConnected(int, const EmscriptenGamepadEvent*, void*) {
    padsAround = true;
    nameThePad();
    return false;
}

EM_BOOL onPadDisconnected(int, const EmscriptenGamepadEvent*, void*) {
    nameThePad();  // the next read finds what is left, or stops reading
    return false;
}

// Listening for pads starts the browser's gamepad service, which took Chromium here from 6 to
// 40 ms: it waits until the first frame is out.
void listenForPads(void*) {
    emscripten_set_gamepadconnected_callback(nullptr, false, onPadConnected);
    emscripten_set_gamepaddisconnected_callback(nullptr, false, onPadDisconnected);
    heldOnAnyPad();  // a pad the browser already shows the page, connected before it opened
    nameThePad();
}

// The held moves repeat on the page's own timer clock, as its held buttons do.
int timerMs() { return static_cast<int>(emscripten_get_now()); }

}  // namespace

void readPads() {
    if (!listening) {
        listening = true;
        emscripten_set_timeout(listenForPads, 0, nullptr);  // after this, the first, frame
        return;
    }
    if (!padsAround) return;
    controls.read(heldOnAnyPad(), timerMs(), windowGame.state, giveControl);
}
