// Who sent a request through proxies: only a trusted proxy's X-Forwarded-For is believed, and of it
// only what the trusted proxies themselves added.
#include <gtest/gtest.h>

#include "board/proxy.h"

namespace {

TEST(TrustedProxies, MatchAddressesAndBlocks) {
    TrustedProxies trusted;
    for (const char* proxy : {"127.0.0.1", "10.1.0.0/16", "fd00::/8", "::1", "192.168.0.0/23"}) {
        ASSERT_TRUE(trusted.add(proxy)) << proxy;
    }
    const struct {
        const char* address;
        bool trusted;
    } cases[] = {
        {"127.0.0.1", true},      {"127.0.0.2", false},     {"10.1.255.7", true},   {"10.2.0.1", false},
        {"::ffff:10.1.2.3", true}, {"fd12::5", true},       {"fe80::1", false},     {"::1", true},
        {"192.168.1.9", true},    {"192.168.2.9", false},   {"[::1]", true},        {"nonsense", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(trusted.trusts(c.address), c.trusted) << c.address;
    EXPECT_TRUE(TrustedProxies().add("0.0.0.0/0"));
    EXPECT_FALSE(TrustedProxies().add("10.0.0.0/8x"));
    EXPECT_FALSE(TrustedProxies().add("::1/129"));
}

TEST(TrustedProxies, NameTheRightmostClientNotAProxy) {
    TrustedProxies trusted;
    trusted.add("127.0.0.1");
    trusted.add("10.0.0.0/8");
    const struct {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "1.1.1.1, 203.0.113.9", "203.0.113.9"},          // the left one is the client's own say
        {"127.0.0.1", "203.0.113.9, 10.0.0.5", "203.0.113.9"},         // through two proxies
        {"127.0.0.1", "10.0.0.7, 10.0.0.5", "10.0.0.7"},               // proxies all the way: the first
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.0.0.1", "1.1.1.1, not-an-address", "127.0.0.1"},          // what no proxy writes
        {"127.0.0.1", " 2001:db8::1 ", "2001:db8::1"},
        {"198.51.100.4", "203.0.113.9", "198.51.100.4"},               // not a proxy: its header is ignored
    };
    for (const auto& c : cases) EXPECT_EQ(trusted.client(c.peer, c.forwarded), c.client) << c.forwarded;
}

}  // namespace
