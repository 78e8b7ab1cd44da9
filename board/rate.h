// How many times in a minute one address may do a thing: a sliding window per address.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// The key a client is counted under, by the rate and the connection caps: an IPv4 address as it
// is; an IPv6 address as its /64 ("2001:db8:1:2::/64"), as one machine given a /64 can send from
// any of its addresses. Anything else is its own key.
std::string clientKey(const std::string& address);

// Counts are kept per clientKey of the address given.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
    // Counts one from `address` at `now`; false when it is over the rate.
    bool take(const std::string& address, Clock::time_point now = Clock::now());
    // Takes back the last one counted for `address`: it turned out not to count.
    void giveBack(const std::string& address);
    int perMinute() const { return perMinute_; }
    // Whether `address` has used up its minute, counting nothing.
    bool spent(const std::string& address, Clock::time_point now = Clock::now());

private:
    void forgetOld(Clock::time_point now);
    int perMinute_;
    std::mutex lock_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> sent_;
    Clock::time_point lastSweep_{};
};
