// Counts the frames a GLUT program shows: preloaded, it wraps glutSwapBuffers and keeps the count,
// and the monotonic time of the last frame, in the file named by TUMBRIX_FRAME_COUNT, mapped
// shared so that a test or a benchmark reads them while the program runs. It counts the
// glCopyPixels calls too, with which a frame is shown scaled; the repaints the window system
// asks for through the display callback, and the frames that follow them, so that a test can
// tell those from the program's own; and whether an idle callback is set, so that a test can
// wait for the program to have drawn all it wants to and gone to sleep.
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/frame_count.h"

namespace {

FrameCount* sharedCount() {
    static FrameCount* const count = mapFrameCount(std::getenv("TUMBRIX_FRAME_COUNT"));
    return count;
}

// Each change of the record is bracketed so that a reader never takes half of one.
template <typename Change>
void record(Change change) {
    FrameCount* const count = sharedCount();
    if (count == nullptr) return;
    count->sequence = count->sequence + 1;
    change(*count);
    count->sequence = count->sequence + 1;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The program's display callback, called through repaintAsked. One window is all the programs
// counted here open.
void (*programDisplay)() = nullptr;
bool repaintPending = false;  // a repaint was asked for since the last frame

void repaintAsked() {
    record([](FrameCount& count) { count.repaintsAsked = count.repaintsAsked + 1; });
    repaintPending = true;
    programDisplay();
}

}  // namespace

extern "C" void glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
    using Copy = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum);
    static const Copy realCopy = real<Copy>("glCopyPixels");
    realCopy(x, y, width, height, type);
    record([](FrameCount& count) { count.pixelCopies = count.pixelCopies + 1; });
}

extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const Swap realSwap = real<Swap>("glutSwapBuffers");
    realSwap();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // the benchmark's clock, when nothing fakes it
    const bool repaint = repaintPending;
    repaintPending = false;
    record([&](FrameCount& count) {
        count.lastFrameNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
        if (repaint) count.repaintFrames = count.repaintFrames + 1;
        count.frames = count.frames + 1;
    });
}

extern "C" void glutDisplayFunc(void (*callback)()) {
    using Register = void (*)(void (*)());
    static const Register realRegister = real<Register>("glutDisplayFunc");
    programDisplay = callback;
    realRegister(callback != nullptr ? repaintAsked : nullptr);
}

extern "C" void glutIdleFunc(void (*callback)()) {
    using Register = void (*)(void (*)());
    static const Register realRegister = real<Register>("glutIdleFunc");
    realRegister(callback);
    record([&](FrameCount& count) { count.idleSet = callback != nullptr ? 1 : 0; });
}
