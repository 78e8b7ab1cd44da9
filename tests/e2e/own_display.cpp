// Starting a private Xvfb, reading its display number from -displayfd, loading its resources.
#include "tests/e2e/own_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace e2e {

namespace {

constexpr int kStartLimitMs = 30'000;

// The display number Xvfb writes to -displayfd once it listens; empty if it does not in time.
std::string readDisplayNumber(int fd) {
    std::string number;
    pollfd readable = {fd, POLLIN, 0};
    while (poll(&readable, 1, kStartLimitMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    return number;
}

}  // namespace

OwnDisplay::OwnDisplay(const std::string& screen, const std::string& resources) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return;
    }
    const pid_t test = getpid();
    server_ = fork();
    if (server_ == 0) {
        // The server goes with the test, even one that crashed or was killed at its time limit.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != test) _exit(1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const int fd = dup(pipeFds[1]);  // without close-on-exec, for Xvfb to write to
        const std::string fdText = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-noreset", "-nolisten", "tcp",
               "-screen", "0", screen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    const std::string number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start";
        return;
    }
    name_ = ":" + number;
    if (resources.empty()) return;
    const std::string command = "xrdb -display " + name_ + " -merge -";
    FILE* xrdb = popen(command.c_str(), "w");
    const bool written = xrdb != nullptr && std::fputs((resources + "\n").c_str(), xrdb) >= 0;
    if (xrdb == nullptr || pclose(xrdb) != 0 || !written) {
        error_ = "xrdb could not load \"" + resources + "\"";
        name_.clear();
    }
}

OwnDisplay::~OwnDisplay() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

}  // namespace e2e
