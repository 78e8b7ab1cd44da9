// A recording packed into a link comes back whole through a standard inflater, and the link's
// text is base64url.
#include "game/link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

// Raw inflate, as the page's DecompressionStream("deflate-raw") does it.
std::string inflateRaw(const std::string& packed) {
    // Checks deflateRaw and base64Url against fixed references. Each packed input is inflated with
    // zlib in raw mode and must come back byte for byte; encodings are compared with known texts.
    // inflateRaw returns failures as bracketed strings, so a failure shows in the equality message
    // instead of stopping the test.
    z_stream stream{};
    // Negative window bits select raw deflate with no header or checksum, and 15 allows the
    // largest 32 KB window.
    if (inflateInit2(&stream, -15) != Z_OK) return "<no inflater>";
    // One Z_FINISH call into a 4 MiB buffer: output longer than that ends without Z_STREAM_END and
    // is reported as a failure.
    std::string out(1 << 22, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : "<inflate failed: " + std::to_string(result) + ">";
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TEST(Link, DeflatedTextInflatesToItself) {
    std::string lines = "tumbrix recording 1\nseed 1767225600\n";
    // Twenty thousand short, repetitive lines make a text far longer than the 32 KB window, so
    // matches have to be found again as the window slides.
    for (int i = 0; i < 20000; ++i) lines += std::to_string(i % 7 * 331) + (i % 3 ? " .\n" : " <\n");
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"nothing", ""},
        {"one byte", "x"},
        {"shorter than a match", "ab"},
        {"every byte value", randomBytes(256, 1)},
        {"noise", randomBytes(100000, 2)},
        {"one byte repeated past the longest match", std::string(1000, 'a')},
        {"a recording's lines, past the window", lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packed = deflateRaw(c.data);
        EXPECT_EQ(inflateRaw(packed), c.data);
    }
    // Requires better than a 4 to 1 ratio on the recording-like text.
    EXPECT_LT(deflateRaw(lines).size(), lines.size() / 4) << "a recording's lines pack small";
}

TEST(Link, Base64UrlHasTheUrlAlphabetAndNoPadding) {
    // "f" gives two characters with no '=', and bytes fb ff bf map to "-_-_", the two letters
    // where the URL alphabet differs from standard base64.
    const struct {
        std::string data;
        const char* text;
    } cases[] = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"},
        {"\xfb\xff\xbf", "-_-_"}, {"\xff\xff\xff\xff", "_____w"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64Url(c.data), c.text);
    // Only the fragment's key is checked here, not its value.
    EXPECT_EQ(replayFragment("").substr(0, 7), "replay=");
}

}  // namespace
