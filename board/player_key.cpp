// A player's key and a name's compared form.
#include "board/player_key.h"

#include <openssl/sha.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// The lower bound counts the key without its trailing '=' padding; the upper bound counts the
// whole token.
constexpr std::size_t kFewestKeyCharacters = 22;
constexpr std::size_t kMostKeyCharacters = 128;

// RFC 6750's token68: letters, digits and -._~+/ with '=' only at its end.
bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '+' || c == '/';
}

// Trims ASCII spaces only; tabs and other white space stay.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

// The error is set first so that every false return carries it, and it is cleared only on success.
// If a token has '=' anywhere but at the end, that character fails the check. A token of only '='
// has a body of 0 and is refused. The key keeps its padding.
bool readKey(std::string_view header, std::string& key, std::string& error) {
    constexpr std::string_view scheme = "Bearer ";
    error = "the Authorization header is not \"Bearer KEY\" with a key of 22 to 128 letters, digits or -._~+/";
    if (header.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if ((header[i] | 0x20) != (scheme[i] | 0x20)) return false;  // the scheme's case is free
    }
    std::string_view token = header.substr(scheme.size());
    std::size_t body = token.size();
    while (body > 0 && token[body - 1] == '=') --body;
    if (body < kFewestKeyCharacters || token.size() > kMostKeyCharacters) return false;
    for (std::size_t i = 0; i < body; ++i) {
        if (!isTokenCharacter(token[i])) return false;
    }
    key = std::string(token);
    error.clear();
    return true;
}

// Gives 64 lowercase hex characters, the high nibble of each byte first.
std::string keyHash(std::string_view key) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// If ICU fails, the result is only the trimmed raw name, so names that differ only in case then
// stay different. The trimming comes after folding because NFKC turns a full-width space into an
// ASCII space, which can then be trimmed.
std::string nameKey(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) return std::string(trimmed(name));
    const icu::UnicodeString folded =
        fold->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    std::string text;
    if (U_FAILURE(status)) return std::string(trimmed(name));
    folded.toUTF8String(text);
    return std::string(trimmed(text));
}
