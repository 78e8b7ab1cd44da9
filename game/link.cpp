// Packing a recording into a link: LZ77 matches over a 32 KiB window, coded with deflate's fixed
// Huffman codes, then base64url.
#include "game/link.h"

#include <cstdint>
#include <vector>

#include "game/shared_values.h"

namespace {

// Deflate's length and distance symbols: the first value of each and how many extra bits follow.
constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Entry d is distance code d; the last entry, 24577 with 13 extra bits, reaches 32768.
constexpr int kDistanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                 33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kWindow = 32768;
constexpr int kShortestMatch = 3;
constexpr int kLongestMatch = 258;
constexpr int kHashBits = 15;
// The most same-hash positions compared at each step; a higher number finds longer matches more
// slowly.
constexpr int kChainsTried = 64;

// Bits packed from the least significant end of each byte, as deflate stores them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int length) {
        // Fixed codes only: 'A' (65) goes out as 0x71 in 8 bits.
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    // Pads the last byte's high bits with zeros. out_ is moved out, so the writer is spent
    // afterwards.
    std::string finish() {
        if (used_ > 0) out_ += static_cast<char>(current_);
        return std::move(out_);
    }

private:
    void bit(std::uint32_t b) {
        current_ |= static_cast<std::uint8_t>(b << used_);
        if (++used_ == 8) {
            out_ += static_cast<char>(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of symbol 0..287.
void literalLength(BitWriter& out, int symbol) {
    // Literals 0..143 take 8 bits from 0x30, 144..255 take 9 bits from 0x190, 256..279 take 7 bits
    // from 0, and 280..287 take 8 bits from 0xC0.
    if (symbol < 144) {
        out.code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        out.code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.code(symbol - 256, 7);
    } else {
        out.code(0xC0 + symbol - 280, 8);
    }
}

// Takes the largest base not above the value: length 12 is symbol 265 (base 11) plus extra bit 1,
// and distance 5 is code 4 (base 5) plus extra bit 0.
void match(BitWriter& out, int length, int distance) {
    int l = 28;
    while (kLengthBase[l] > length) --l;
    literalLength(out, 257 + l);
    out.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    out.code(static_cast<std::uint32_t>(d), 5);
    out.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::uint32_t hashAt(std::string_view data, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(data[i + k]); };
    // Callers ensure that i + 2 lies inside data.
    return ((byte(0) << 10) ^ (byte(1) << 5) ^ byte(2)) & ((1u << kHashBits) - 1);
}

}  // namespace

std::string deflateRaw(std::string_view data) {
    BitWriter out;
    out.bits(1, 1);  // the last block
    out.bits(1, 2);  // of fixed Huffman codes
    // head holds the newest position for each hash, and previous links each position to the one
    // before it with the same hash, so a chain runs from newest to oldest.
    std::vector<int> head(1u << kHashBits, -1);
    std::vector<int> previous(data.size(), -1);
    const auto remember = [&](std::size_t i) {
        // A position with fewer than three bytes left never enters a chain, because its hash would
        // read past the end.
        if (i + kShortestMatch > data.size()) return;
        const std::uint32_t h = hashAt(data, i);
        previous[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    std::size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0;
        int bestDistance = 0;
        if (i + kShortestMatch <= data.size()) {
            int candidate = head[hashAt(data, i)];
            // A match may run into the current position, as deflate allows.
            const std::size_t most = std::min<std::size_t>(kLongestMatch, data.size() - i);
            for (int tried = 0; candidate >= 0 && tried < kChainsTried; ++tried) {
                const int distance = static_cast<int>(i) - candidate;
                // Along a chain each later candidate lies farther back, so none of them can fit
                // either.
                if (distance > kWindow) break;
                std::size_t length = 0;
                while (length < most && data[candidate + length] == data[i + length]) ++length;
                if (static_cast<int>(length) > bestLength) {
                    bestLength = static_cast<int>(length);
                    bestDistance = distance;
                }
                candidate = previous[static_cast<std::size_t>(candidate)];
            }
        }
        // Greedy: the longest match is taken at once. Each position it covers still joins the
        // chains, so later text can match into it.
        if (bestLength >= kShortestMatch) {
            match(out, bestLength, bestDistance);
            for (int k = 0; k < bestLength; ++k) remember(i + k);
            i += static_cast<std::size_t>(bestLength);
        } else {
            literalLength(out, static_cast<std::uint8_t>(data[i]));
            remember(i);
            ++i;
        }
    }
    literalLength(out, 256);  // the block's end
    return out.finish();
}

// "Ma" gives "TWE" where plain base64 gives "TWE="; group may drop high bits, but at most 13 of
// them are ever pending.
std::string base64Url(std::string_view data) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // This is exactly the output length: for 2 bytes, (8 + 2) / 3 = 3 characters.
    out.reserve((data.size() * 4 + 2) / 3);
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : data) {
        group = (group << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(group >> bits) & 63u];
        }
    }
    // The 2 or 4 bits left over are padded with zeros on the right.
    if (bits > 0) out += kAlphabet[(group << (6 - bits)) & 63u];
    return out;
}

// The fragment is the link's prefix without its '#', which the link puts before it.
std::string replayFragment(std::string_view recordingText) {
    return std::string(kReplayLinkPrefix + 1) + base64Url(deflateRaw(recordingText));
}
