// SDL on Linux: loaded only when the pads are opened, once the window has shown its first frame.
// Linked, its library and the forty others it needs held the window back by a tenth or more.
#include <dlfcn.h>

#include "app/sdl_calls.h"

namespace {

// SDL2's run-time name, the one the Debian package libsdl2-2.0-0 provides.
constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

// Looked up in the whole process rather than in the loaded library alone, as a linked game
// would resolve it: a library preloaded in front of SDL still takes the calls it wraps.
template <typename Function>
bool find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

}  // namespace

bool reachSdl(SdlCalls& calls) {
    // Kept loaded for the rest of the process; global, so that the lookups below see it.
    if (dlopen(kSdlLibrary, RTLD_NOW | RTLD_GLOBAL) == nullptr) return false;
    return find(calls.setMainReady, "SDL_SetMainReady") && find(calls.setHint, "SDL_SetHint") &&
           find(calls.init, "SDL_Init") && find(calls.pollEvent, "SDL_PollEvent") &&
           find(calls.gameControllerOpen, "SDL_GameControllerOpen") &&
           find(calls.gameControllerGetJoystick, "SDL_GameControllerGetJoystick") &&
           find(calls.gameControllerClose, "SDL_GameControllerClose") &&
           find(calls.joystickInstanceID, "SDL_JoystickInstanceID");
}
