// The rate counts a client under one key: an IPv4 address as it is, an IPv6 address as its /64,
// so that one machine's many addresses are one sender.
#include <gtest/gtest.h>

#include "board/rate.h"

namespace {

TEST(ClientKey, IsTheAddressOrItsSlash64) {
    const struct {
        const char* address;
        const char* key;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},
        {"[2001:db8:1:2::9]", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"-", "-"},
        {"not:an:address", "not:an:address"},
    };
    for (const auto& c : cases) EXPECT_EQ(clientKey(c.address), c.key) << c.address;
}

TEST(RateLimit, CountsOneSlash64AsOneSender) {
    RateLimit rate(2);
    const auto now = RateLimit::Clock::now();
    EXPECT_TRUE(rate.take("2001:db8:7:7::1", now));
    EXPECT_TRUE(rate.take("2001:db8:7:7::2", now));
    EXPECT_TRUE(rate.spent("2001:db8:7:7:a:b:c:d", now));
    EXPECT_FALSE(rate.take("2001:db8:7:7::3", now));
    EXPECT_TRUE(rate.take("2001:db8:7:8::1", now));  // the next /64 is another sender
    EXPECT_TRUE(rate.take("10.0.0.1", now));
    EXPECT_TRUE(rate.take("10.0.0.2", now));
    rate.giveBack("2001:db8:7:7::9");
    EXPECT_TRUE(rate.take("2001:db8:7:7::4", now));
    EXPECT_TRUE(rate.take("2001:db8:7:7::5", now + std::chrono::minutes(1)));
}

}  // namespace
