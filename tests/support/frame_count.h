// The shared record of the frames a program has shown, written by the count_frames library.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <optional>
#include <string>

struct FrameCount {
    volatile long long frames;       // glutSwapBuffers calls so far
    volatile long long lastFrameNs;  // CLOCK_MONOTONIC at the end of the last one
    volatile long long pixelCopies;  // glCopyPixels calls so far: the frames shown scaled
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

// The record as it stands in the file; none while the program has not made it.
inline std::optional<FrameCount> readFrameCount(const std::string& path) {
    FrameCount count{};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool read = pread(fd, &count, sizeof count, 0) == sizeof count;
    close(fd);
    if (!read) return std::nullopt;
    return count;
}
