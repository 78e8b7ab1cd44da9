// Preloaded into the game by the tests of when SDL2 is loaded: it sees the game's dlopen of
// SDL2, notes how many frames the game had shown by then, and can answer as a machine without
// SDL2 installed would. Every other dlopen passes through.
//
//   TUMBRIX_FRAME_COUNT  the count_frames library's record (the harness's countFrames), read here
//   TUMBRIX_SDL_LOADS    a file that gets a line "frames N" for each dlopen of SDL2
//   TUMBRIX_SDL_ABSENT=1 that dlopen fails, as when no libsdl2 is installed
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/frame_count.h"

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const Open realOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (file == nullptr || std::strstr(file, "libSDL2") == nullptr) return realOpen(file, mode);
    const FrameCount* count = mapFrameCount(std::getenv("TUMBRIX_FRAME_COUNT"));
    const char* loads = std::getenv("TUMBRIX_SDL_LOADS");
    if (FILE* out = loads != nullptr ? std::fopen(loads, "a") : nullptr) {
        std::fprintf(out, "frames %lld\n", count != nullptr ? count->frames : -1LL);
        std::fclose(out);
    }
    const char* absent = std::getenv("TUMBRIX_SDL_ABSENT");
    if (absent != nullptr && std::strcmp(absent, "1") == 0) return nullptr;
    return realOpen(file, mode);
}
