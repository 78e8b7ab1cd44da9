// The window per address, swept now and then so that many addresses take no lasting memory.
#include "board/rate.h"

#include <arpa/inet.h>

namespace {
// The window's length, and also the age past which a sweep forgets an address.
constexpr auto kWindow = std::chrono::minutes(1);
}

std::string clientKey(const std::string& address) {
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    const std::string bare = bracketed ? address.substr(1, address.size() - 2) : address;
    unsigned char bytes[16] = {};
    // Only text with a colon that parses as IPv6 is cut down; anything else comes back unchanged,
    // brackets and all.
    if (bare.find(':') == std::string::npos || inet_pton(AF_INET6, bare.c_str(), bytes) != 1) return address;
    // Keeps the first 8 bytes, the /64: "[2001:db8:1:2:aa::1]" gives "2001:db8:1:2::/64".
    for (int i = 8; i < 16; ++i) bytes[i] = 0;
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, bytes, text, sizeof text);
    return std::string(text) + "/64";
}

bool RateLimit::take(const std::string& address, Clock::time_point now) {
    const std::string key = clientKey(address);
    std::lock_guard<std::mutex> hold(lock_);
    // Sweeps at most once a window, spreading the cost of forgetting over many calls.
    if (now - lastSweep_ > kWindow) forgetOld(now);
    std::deque<Clock::time_point>& times = sent_[key];
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) return false;
    times.push_back(now);
    return true;
}

void RateLimit::giveBack(const std::string& address) {
    const std::string key = clientKey(address);
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = sent_.find(key);
    // Takes back the newest time; nothing happens if the key was swept or has no times.
    if (found != sent_.end() && !found->second.empty()) found->second.pop_back();
}

bool RateLimit::spent(const std::string& address, Clock::time_point now) {
    const std::string key = clientKey(address);
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = sent_.find(key);
    // find rather than [], so asking adds no entry.
    if (found == sent_.end()) return false;
    std::deque<Clock::time_point>& times = found->second;
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    return static_cast<int>(times.size()) >= perMinute_;
}

void RateLimit::forgetOld(Clock::time_point now) {
    lastSweep_ = now;
    for (auto it = sent_.begin(); it != sent_.end();) {
        // An address whose newest time is a window old has only expired times left.
        const bool old = it->second.empty() || now - it->second.back() >= kWindow;
        it = old ? sent_.erase(it) : std::next(it);
    }
}
