// The shared record of the frames a program has shown, written by the count_frames library.
#pragma once

struct FrameCount {
    volatile long long frames;       // glutSwapBuffers calls so far
    volatile long long lastFrameNs;  // CLOCK_MONOTONIC at the end of the last one
};
