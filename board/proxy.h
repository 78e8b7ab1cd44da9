// The proxies the board trusts to say who their clients are, and the client of a request read
// through them from X-Forwarded-For.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TrustedProxies {
public:
    // Trusts an address ("127.0.0.1", "::1") or a block of them ("10.0.0.0/8", "fd00::/8");
    // false when the text is neither.
    bool add(std::string_view addressOrBlock);
    bool trusts(std::string_view address) const;

    // Who sent a request that came from `peer` with the X-Forwarded-For values `forwarded` (all
    // of the header's lines joined by commas). From a trusted proxy, the rightmost address
    // that is not itself a trusted proxy, as only the proxies' own additions can be believed;
    // from anyone else the header is theirs to forge, so the peer.
    std::string client(const std::string& peer, std::string_view forwarded) const;

private:
    struct Block {
        int family = 0;
        unsigned char bytes[16] = {};
        int bits = 0;
    };
    std::vector<Block> blocks_;
};
