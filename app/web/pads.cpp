// The page's gamepads through the browser's Gamepad API, read at each animation frame while one
// is connected, and not at all while none is.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "app/pad_controls.h"
#include "app/web/shell.h"
#include "game/controls.h"
#include "game/state.h"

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

EM_BOOL onPadConnected(int, const EmscriptenGamepadEvent*, void*) {
    padsAround = true;
    return false;
}

// The held moves repeat on the page's own timer clock, as its held buttons do.
int timerMs() { return static_cast<int>(emscripten_get_now()); }

}  // namespace

void listenToPads() {
    emscripten_set_gamepadconnected_callback(nullptr, false, onPadConnected);
    // A pad the browser already shows to the page, connected before it opened.
    heldOnAnyPad();
}

void readPads() {
    if (!padsAround) return;
    controls.read(heldOnAnyPad(), timerMs(), game, takeControl);
}
