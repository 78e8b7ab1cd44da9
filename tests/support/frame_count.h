// The shared record of the frames a program has shown, written by the count_frames library.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

struct FrameCount {
    volatile long long frames;       // glutSwapBuffers calls so far
    volatile long long lastFrameNs;  // CLOCK_MONOTONIC at the end of the last one
    volatile long long pixelCopies;  // glCopyPixels calls so far: the frames shown scaled
    // Calls of the display callback so far: repaints the window system asked for (the window
    // mapped, uncovered, moved back or resized).
    volatile long long repaintsAsked;
    // Frames that followed such a call: a repaint's frame, which may also carry a key's.
    volatile long long repaintFrames;
    // Nonzero while an idle callback is set: the program has a frame to draw, or a recording to
    // play, and runs GLUT's loop without sleeping. Zero once it sleeps until the next event.
    volatile long long idleSet;
    // Odd while the program is changing the record: a reader takes only a copy made at an even
    // value that a second copy repeats.
    volatile long long sequence;
};

// The frames nothing outside the program asked for: those of its keys, clock and own changes.
inline long long framesOfItsOwn(const FrameCount& count) { return count.frames - count.repaintFrames; }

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

// The record as it stands in the file, whole (no field from before a change beside one from
// after it); none while the program has not made it.
inline std::optional<FrameCount> readFrameCount(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<FrameCount> whole;
    FrameCount first{};
    FrameCount second{};
    while (pread(fd, &first, sizeof first, 0) == sizeof first &&
           pread(fd, &second, sizeof second, 0) == sizeof second) {
        if (first.sequence % 2 == 0 && std::memcmp(&first, &second, sizeof first) == 0) {
            whole = first;
            break;
        }
        sched_yield();  // the program is between two writes of the record
    }
    close(fd);
    return whole;
}
