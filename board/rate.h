// How many games one address may send in a minute: a sliding window per address.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
    // Counts one game from `address` at `now`; false when it is over the rate.
    bool take(const std::string& address, Clock::time_point now = Clock::now());

private:
    void forgetOld(Clock::time_point now);
    int perMinute_;
    std::mutex lock_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> sent_;
    Clock::time_point lastSweep_{};
};
