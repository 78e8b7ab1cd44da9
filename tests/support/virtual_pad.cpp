// Preloaded into the real game by the pad tests: when the game starts SDL, a virtual game
// controller is attached (at once, or on the test's word), and the test sets its buttons and
// stick through a FIFO. The game reads it as it reads any pad; it holds no hook of its own.
//
//   TUMBRIX_PAD_COMMANDS  a FIFO the test writes lines to: "attach", "detach",
//                         "button N 0|1" (SDL_GameControllerButton N), "axis N VALUE"
//   TUMBRIX_PAD_REPLIES   a FIFO that gets "ok" or "error ..." for each line, once it is done
//   TUMBRIX_PAD_LATE=1    no pad at the start: the first "attach" plugs it in
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

SDL_Joystick* pad = nullptr;  // the attached virtual controller, opened to set its state

std::string attach() {
    if (pad != nullptr) return "error: already attached";
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;  // SDL maps button N to controller button N
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Tumbrix test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return std::string("error: ") + SDL_GetError();
    pad = SDL_JoystickOpen(index);
    return pad != nullptr ? "ok" : std::string("error: ") + SDL_GetError();
}

std::string detach() {
    if (pad == nullptr) return "error: not attached";
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != id) continue;
        const bool detached = SDL_JoystickDetachVirtual(i) == 0;
        SDL_JoystickClose(pad);
        pad = nullptr;
        return detached ? "ok" : std::string("error: ") + SDL_GetError();
    }
    return "error: the pad is not listed";
}

std::string apply(const std::string& line) {
    int number = 0;
    int value = 0;
    if (line == "attach") return attach();
    if (line == "detach") return detach();
    if (pad == nullptr) return "error: no pad attached";
    if (std::sscanf(line.c_str(), "button %d %d", &number, &value) == 2) {
        if (SDL_JoystickSetVirtualButton(pad, number, static_cast<Uint8>(value)) == 0) return "ok";
        return std::string("error: ") + SDL_GetError();
    }
    if (std::sscanf(line.c_str(), "axis %d %d", &number, &value) == 2) {
        if (SDL_JoystickSetVirtualAxis(pad, number, static_cast<Sint16>(value)) == 0) return "ok";
        return std::string("error: ") + SDL_GetError();
    }
    return "error: unknown command \"" + line + "\"";
}

void serve(std::string commandsPath, std::string repliesPath) {
    FILE* commands = std::fopen(commandsPath.c_str(), "r");
    const int replies = open(repliesPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (commands == nullptr || replies < 0) return;
    char line[256];
    while (std::fgets(line, sizeof line, commands) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        const std::string reply = apply(line) + "\n";
        if (write(replies, reply.data(), reply.size()) < 0) return;
    }
}

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const char* commands = std::getenv("TUMBRIX_PAD_COMMANDS");
    const char* replies = std::getenv("TUMBRIX_PAD_REPLIES");
    const char* late = std::getenv("TUMBRIX_PAD_LATE");
    if (late == nullptr || std::strcmp(late, "1") != 0) attach();
    if (commands != nullptr && replies != nullptr) std::thread(serve, commands, replies).detach();
}

constexpr Uint32 kPadFlags = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_Init(Uint32 flags) {
    const int result = real<int (*)(Uint32)>("SDL_Init")(flags);
    if (result == 0 && (flags & kPadFlags) != 0) startOnce();
    return result;
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    const int result = real<int (*)(Uint32)>("SDL_InitSubSystem")(flags);
    if (result == 0 && (flags & kPadFlags) != 0) startOnce();
    return result;
}
