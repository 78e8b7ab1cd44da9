// Reading the X screen's scale: Xft.dpi from the resources the desktop loaded into the server.
#include "app/linux/screen_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>

#include "app/scale.h"

namespace {

// Xft.dpi as the desktop wrote it ("192", "144.0"); 0 when it says nothing that reads as a number.
double xftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

int windowScale(Display* display) {
    const int screen = DefaultScreen(display);
    const WindowRoom room = {DisplayWidth(display, screen) - kWindowLeft,
                             DisplayHeight(display, screen) - kWindowTop};
    const ScaleChoice choice = chooseScale(xftDpi(display), room);
    if (!choice.note.empty()) std::fprintf(stderr, "%s\n", choice.note.c_str());
    return choice.scale;
}
