// The few SDL functions the pads call, reached the platform's way: on Linux the library is
// loaded once the window is up (app/linux/sdl_load.cpp), on Windows it is linked into the .exe
// (app/windows/sdl_load.cpp). Only SDL's header is needed to build either.
#pragma once

#define SDL_MAIN_HANDLED  // the game has its own entry point
#include <SDL.h>

struct SdlCalls {
    decltype(&SDL_SetMainReady) setMainReady;
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_Init) init;
    decltype(&SDL_PollEvent) pollEvent;
    decltype(&SDL_GameControllerOpen) gameControllerOpen;
    decltype(&SDL_GameControllerGetJoystick) gameControllerGetJoystick;
    decltype(&SDL_GameControllerClose) gameControllerClose;
    decltype(&SDL_JoystickInstanceID) joystickInstanceID;
};

// Fills `calls` with SDL's functions; false when SDL cannot be had (its library is not
// installed), and the game then plays by its keys alone.
bool reachSdl(SdlCalls& calls);
