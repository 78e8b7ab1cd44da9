// An X server of a test's own: a screen of a chosen size whose resources say what a desktop
// says, such as its scale (Xft.dpi), without touching the shared test display.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

class OwnDisplay {
public:
    // Starts Xvfb with `screen` ("1920x1200x24") and loads `resources` ("Xft.dpi: 192", or
    // nothing) with xrdb. The server does not reset when its last client leaves, so the
    // resources stay for every game started on it.
    OwnDisplay(const std::string& screen, const std::string& resources);
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // ":N"; empty when the server did not start, and then `error` says why.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t server_ = -1;
    std::string name_;
    std::string error_;
};

}  // namespace e2e
