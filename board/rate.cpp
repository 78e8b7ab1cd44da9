// The window per address, swept now and then so that many addresses take no lasting memory.
#include "board/rate.h"

namespace {
constexpr auto kWindow = std::chrono::minutes(1);
}

bool RateLimit::take(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    if (now - lastSweep_ > kWindow) forgetOld(now);
    std::deque<Clock::time_point>& times = sent_[address];
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) return false;
    times.push_back(now);
    return true;
}

void RateLimit::giveBack(const std::string& address) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = sent_.find(address);
    if (found != sent_.end() && !found->second.empty()) found->second.pop_back();
}

bool RateLimit::spent(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = sent_.find(address);
    if (found == sent_.end()) return false;
    std::deque<Clock::time_point>& times = found->second;
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    return static_cast<int>(times.size()) >= perMinute_;
}

void RateLimit::forgetOld(Clock::time_point now) {
    lastSweep_ = now;
    for (auto it = sent_.begin(); it != sent_.end();) {
        const bool old = it->second.empty() || now - it->second.back() >= kWindow;
        it = old ? sent_.erase(it) : std::next(it);
    }
}
