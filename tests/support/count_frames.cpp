// Counts the frames a GLUT program shows: preloaded, it wraps glutSwapBuffers and keeps the count,
// and the monotonic time of the last frame, in the file named by TUMBRIX_FRAME_COUNT, mapped
// shared so that a test or a benchmark reads them while the program runs.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/frame_count.h"

namespace {

FrameCount* mapCount() {
    const char* path = std::getenv("TUMBRIX_FRAME_COUNT");
    if (path == nullptr) return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    void* shared = MAP_FAILED;
    if (ftruncate(fd, sizeof(FrameCount)) == 0) {
        shared = mmap(nullptr, sizeof(FrameCount), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    close(fd);
    return shared == MAP_FAILED ? nullptr : static_cast<FrameCount*>(shared);
}

}  // namespace

extern "C" void glutSwapBuffers() {
    using Swap = void (*)();
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    static FrameCount* const count = mapCount();
    realSwap();
    if (count == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // the benchmark's clock, when nothing fakes it
    count->lastFrameNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    count->frames = count->frames + 1;
}
