// SDL on Windows: linked into the .exe as a static library, so it is always there.
#include "app/sdl_calls.h"

bool reachSdl(SdlCalls& calls) {
    calls = {SDL_SetMainReady,       SDL_SetHint,
             SDL_Init,               SDL_PollEvent,
             SDL_GameControllerOpen, SDL_GameControllerGetJoystick,
             SDL_GameControllerClose, SDL_JoystickInstanceID};
    return true;
}
