// The desktop game's gamepads through SDL's game controller API, which maps hundreds of pads to
// one standard layout; only the buttons and stick of the game's mapping matter here.
#include "app/pads.h"

#include <algorithm>
#include <vector>

#include "app/frame.h"
#include "app/pad_controls.h"
#include "app/sdl_calls.h"
#include "app/window_game.h"
#include "game/controls.h"

namespace {

// SDL's names for the pad inputs the game answers.
struct ButtonInput {
    SDL_GameControllerButton button;
    PadInput input;
};
constexpr ButtonInput kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadInput::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadInput::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadInput::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadInput::DpadDown},
    {SDL_CONTROLLER_BUTTON_A, PadInput::South},
    {SDL_CONTROLLER_BUTTON_B, PadInput::East},
    {SDL_CONTROLLER_BUTTON_START, PadInput::Start},
};

// How often the pads are read. In play a press acts within 50 ms, three frames of a 60 Hz
// screen; halted, only Start matters and a tenth of a second is soon enough. Without a pad SDL
// looks for one plugged in twice a second. Each read wakes the game: these keep it asleep
// nearly all the time (bench/README.md).
constexpr int kPlayPadReadMs = 50;
constexpr int kHaltedPadReadMs = 100;
constexpr int kNoPadReadMs = 500;
// Until the window is up and SDL started after it, a loop that sleeps on timers alone looks
// again this soon.
constexpr int kAskedPadReadMs = 20;

// What one connected pad holds, kept from its events: a press and its release that come between
// two reads still act.
struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    PadInputs held;
};

// The pads are asked for before the window is up and opened once it is: SDL's
// start comes after the picture, never before it.
enum class Sdl { NotAsked, Asked, Started, Absent };
Sdl sdlState = Sdl::NotAsked;
SdlCalls sdl;
std::vector<Pad> pads;
PadControls controls;
int nextReadMs = 0;

Pad* find(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

void takeUp(int deviceIndex) {
    SDL_GameController* controller = sdl.gameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = sdl.joystickInstanceID(sdl.gameControllerGetJoystick(controller));
    if (find(id) != nullptr) {
        sdl.gameControllerClose(controller);  // opened twice: SDL counts it, one close is enough
        return;
    }
    pads.push_back({controller, id, 0});
}

// A pad that goes lets go of whatever it held: a held move stops repeating.
void letGo(SDL_JoystickID id) {
    const auto gone = std::find_if(pads.begin(), pads.end(), [&](const Pad& pad) { return pad.id == id; });
    if (gone == pads.end()) return;
    sdl.gameControllerClose(gone->controller);
    pads.erase(gone);
}

void setButton(SDL_JoystickID id, int button, bool down) {
    Pad* pad = find(id);
    if (pad == nullptr) return;
    for (const ButtonInput& b : kButtons) {
        if (b.button != button) continue;
        pad->held = down ? pad->held | padBit(b.input) : pad->held & ~padBit(b.input);
    }
}

void setStick(SDL_JoystickID id, int axis, int value) {
    Pad* pad = find(id);
    if (pad == nullptr || axis != SDL_CONTROLLER_AXIS_LEFTX) return;
    const PadInputs stick = padBit(PadInput::StickLeft) | padBit(PadInput::StickRight);
    pad->held = (pad->held & ~stick) | stickInputs(value / 32767.0);
}

void takeAndShow(Control control) {
    windowGame.recorder.takeControl(control);
    wantFrame();  // the picture after the control shows at once
}

// Every change any pad brings acts, in the order it came.
void follow(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: takeUp(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: letGo(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            setButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: setStick(event.caxis.which, event.caxis.axis, event.caxis.value); break;
        default: return;
    }
}

PadInputs heldOnAnyPad() {
    PadInputs held = 0;
    for (const Pad& pad : pads) held |= pad.held;
    return held;
}

// SDL reached and its game controllers started, or the game goes on by its keys alone.
void startSdl() {
    sdlState = Sdl::Absent;
    if (!reachSdl(sdl)) return;
    sdl.setMainReady();
    // The game's own signal handlers keep the best score; SDL's would turn a signal into an event.
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.init(SDL_INIT_GAMECONTROLLER) == 0) sdlState = Sdl::Started;
}

// The window is up once it has shown a frame and wants no other at once: the first moment the
// game would otherwise wait.
bool windowUp() { return frameShownYet() && !frameWanted(); }

}  // namespace

void openPads() { sdlState = Sdl::Asked; }

void readPads() {
    if (sdlState == Sdl::Asked && windowUp()) startSdl();
    if (sdlState != Sdl::Started) return;
    const int nowMs = windowGame.state.elapsedTime();
    SDL_Event event;
    while (sdl.pollEvent(&event) != 0) {
        follow(event);
        controls.read(heldOnAnyPad(), nowMs, windowGame.state, takeAndShow);
    }
    controls.read(heldOnAnyPad(), nowMs, windowGame.state, takeAndShow);  // the repeats that are due
    const int everyMs = pads.empty() ? kNoPadReadMs : windowGame.state.halted != 0 ? kHaltedPadReadMs : kPlayPadReadMs;
    nextReadMs = nowMs + everyMs;
}

int msUntilPadsRead() {
    if (sdlState == Sdl::Asked) return windowUp() ? 0 : kAskedPadReadMs;
    if (sdlState != Sdl::Started) return -1;
    const int nowMs = windowGame.state.elapsedTime();
    int ms = std::max(0, nextReadMs - nowMs);
    const int repeatMs = controls.msUntilRepeat(nowMs);
    if (repeatMs >= 0) ms = std::min(ms, repeatMs);
    return ms;
}
