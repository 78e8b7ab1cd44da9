// Addresses read with inet_pton, IPv4 inside IPv6 ("::ffff:1.2.3.4") taken as IPv4, so that a
// board listening on [::] matches its IPv4 proxies.
#include "board/proxy.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace {

// family becomes AF_INET or AF_INET6 once read; an IPv4 address uses only the first 4 bytes.
struct Address {
    int family = 0;
    unsigned char bytes[16] = {};
};

// Only spaces and tabs are taken off, as they stand around the entries of a header list.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool readAddress(std::string_view text, Address& address) {
    // "[::1]" loses its brackets; "[]" has size 2 and keeps them.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    // Text as long as INET6_ADDRSTRLEN or longer is refused, which also leaves the zeroed buffer a
    // terminating zero after the copy.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return false;
    char buffer[INET6_ADDRSTRLEN] = {};
    std::memcpy(buffer, text.data(), text.size());
    if (inet_pton(AF_INET, buffer, address.bytes) == 1) {
        address.family = AF_INET;
        return true;
    }
    if (inet_pton(AF_INET6, buffer, address.bytes) != 1) return false;
    // Ten zero bytes then two 0xff bytes mark the mapped form; its last four bytes move to the
    // front, and the bytes after them are left as they were but never compared, as an IPv4 block
    // has at most 32 bits.
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(address.bytes, mapped, 12) == 0) {
        std::memmove(address.bytes, address.bytes + 12, 4);
        address.family = AF_INET;
    } else {
        address.family = AF_INET6;
    }
    return true;
}

}  // namespace

bool TrustedProxies::add(std::string_view text) {
    // With no slash, substr takes the whole text, and the block is that one address with all its
    // 32 or 128 bits.
    const std::size_t slash = text.find('/');
    Address address;
    if (!readAddress(text.substr(0, slash), address)) return false;
    Block block;
    block.family = address.family;
    std::memcpy(block.bytes, address.bytes, sizeof block.bytes);
    const int most = address.family == AF_INET ? 32 : 128;
    block.bits = most;
    if (slash != std::string_view::npos) {
        const std::string_view bits = text.substr(slash + 1);
        const auto [end, fault] = std::from_chars(bits.data(), bits.data() + bits.size(), block.bits);
        // Refuses "/", "/8x", "/-1" and lengths past the family's, e.g. "/33" for IPv4.
        if (bits.empty() || fault != std::errc() || end != bits.data() + bits.size() || block.bits < 0 ||
            block.bits > most) {
            return false;
        }
    }
    blocks_.push_back(block);
    return true;
}

bool TrustedProxies::trusts(std::string_view text) const {
    Address address;
    if (blocks_.empty() || !readAddress(trimmed(text), address)) return false;
    for (const Block& block : blocks_) {
        if (block.family != address.family) continue;
        // E.g. a /12: whole 1, rest 4, so the first byte must match exactly and the mask 0xf0
        // covers the top four bits of the second. With rest 0 the second test is skipped, so a /32
        // or /128 never reads past the address.
        const int whole = block.bits / 8, rest = block.bits % 8;
        if (std::memcmp(block.bytes, address.bytes, whole) != 0) continue;
        const unsigned char mask = static_cast<unsigned char>(0xff << (8 - rest));
        if (rest == 0 || ((block.bytes[whole] ^ address.bytes[whole]) & mask) == 0) return true;
    }
    return false;
}

std::string TrustedProxies::client(const std::string& peer, std::string_view forwarded) const {
    if (!trusts(peer)) return peer;
    std::string client = peer;
    while (!forwarded.empty()) {
        const std::size_t comma = forwarded.rfind(',');
        const std::string_view entry = trimmed(forwarded.substr(comma == std::string_view::npos ? 0 : comma + 1));
        forwarded = forwarded.substr(0, comma == std::string_view::npos ? 0 : comma);
        Address address;
        // What a trusted proxy wrote is an address; anything else leaves the request as the
        // proxy's own.
        if (!readAddress(entry, address)) break;
        // The entry is returned as written, only trimmed: brackets and the mapped form stay.
        client = std::string(entry);
        if (!trusts(entry)) break;
    }
    return client;
}
