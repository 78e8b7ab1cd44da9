// The shared record of the frames a program has shown, written by the count_frames library.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

struct FrameCount {
    volatile long long frames;       // glutSwapBuffers calls so far
    volatile long long lastFrameNs;  // CLOCK_MONOTONIC at the end of the last one
};

// The record in the file `path`, made if missing and mapped shared; null when that fails.
inline FrameCount* mapFrameCount(const char* path) {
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
