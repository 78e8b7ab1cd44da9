// Counts the frames a GLUT program shows: preloaded, it wraps glutSwapBuffers and keeps the count,
// and the monotonic time of the last frame, in the file named by TUMBRIX_FRAME_COUNT, mapped
// shared so that a test or a benchmark reads them while the program runs. It counts the
// glCopyPixels calls too, with which a frame is shown scaled.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/frame_count.h"

namespace {

FrameCount* sharedCount() {
    static FrameCount* const count = mapFrameCount(std::getenv("TUMBRIX_FRAME_COUNT"));
    return count;
}

}  // namespace

extern "C" void glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
    using Copy = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum);
    static const Copy realCopy = reinterpret_cast<Copy>(dlsym(RTLD_NEXT, "glCopyPixels"));
    realCopy(x, y, width, height, type);
    FrameCount* count = sharedCount();
    if (count != nullptr) count->pixelCopies = count->pixelCopies + 1;
}

extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    FrameCount* const count = sharedCount();
    realSwap();
    if (count == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // the benchmark's clock, when nothing fakes it
    count->lastFrameNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    count->frames = count->frames + 1;
}
