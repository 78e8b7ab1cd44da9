// How long a storm program (xopen_storm, window_storm) runs: until SIGTERM or SIGINT, or for the
// SECONDS its first argument gives.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace storm_time {

inline volatile std::sig_atomic_t stopped = 0;
inline void stop(int) { stopped = 1; }

}  // namespace storm_time

class StormTime {
public:
    StormTime(int argc, char** argv)
        : seconds_(argc > 1 ? std::atof(argv[1]) : 1e9), start_(std::chrono::steady_clock::now()) {
        std::signal(SIGTERM, storm_time::stop);
        std::signal(SIGINT, storm_time::stop);
    }

    bool going() const {
        const std::chrono::duration<double> run = std::chrono::steady_clock::now() - start_;
        return storm_time::stopped == 0 && run.count() < seconds_;
    }

private:
    double seconds_;
    std::chrono::steady_clock::time_point start_;
};
