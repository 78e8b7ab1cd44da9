// Names and escaping: what a player writes is shown as exactly those characters, never as markup.
#include "board/text.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdio>

#include "game/shared_values.h"

namespace {

// Characters that show nothing though Unicode counts them as printable: spaces of every width,
// fillers, the blank braille pattern, the soft hyphen and the private use areas, whose look no
// font agrees on.
constexpr struct {
    // Both bounds are inclusive.
    unsigned first, last;
} kBlank[] = {
    {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x115F, 0x1160}, {0x1680, 0x1680},   {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x2800, 0x2800}, {0x3000, 0x3000},   {0x3164, 0x3164},
    {0xE000, 0xF8FF}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xF0000, 0x10FFFF},
};

// The controls that reorder text: embeddings, overrides and isolates.
bool isBidiControl(unsigned point) {
    // U+202A..U+202E are the embeddings, pop and overrides, and U+2066..U+2069 are the isolates.
    // The first run also lies inside kBlank's U+2028..U+202F, but readName rejects these before
    // shows sees them.
    return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// Whether the character shows by itself: printable with a width in Unicode's tables (glibc's
// C.UTF-8, which marks combining marks and zero-width characters with width 0), and not blank.
bool shows(unsigned point) {
    // ASCII is settled without the tables: '!' through '~' show, while space, the controls and DEL
    // do not.
    if (point < 0x80) return point > 0x20 && point < 0x7F;
    for (const auto& range : kBlank) {
        if (point >= range.first && point <= range.last) return false;
    }
    // Made once, on the first call past ASCII, and kept for the process; newlocale gives null when
    // the system has no C.UTF-8.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (unicode == static_cast<locale_t>(nullptr)) return true;  // no tables: letters past ASCII are taken
    // wcwidth takes no locale and reads the calling thread's LC_CTYPE, so this thread is switched
    // to the Unicode locale and then back to its own.
    const locale_t before = uselocale(unicode);
    // In glibc's tables a combining mark passes iswgraph but has width 0, so marks alone never
    // make a name show.
    const bool printable = iswgraph_l(static_cast<wint_t>(point), unicode) && wcwidth(static_cast<wchar_t>(point)) > 0;
    uselocale(before);
    return printable;
}

// The value 0..15 of one hex digit in either case, or -1, which percentDecoded reads as "no escape
// here".
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The six ASCII white-space bytes, fixed rather than taken from the current locale, so other
// Unicode spaces are not trimmed.
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next code point of valid UTF-8 at `at` (no overlong forms, surrogates or values past
// U+10FFFF); false at a bad byte.
bool nextCodePoint(std::string_view text, std::size_t& at, unsigned& point) {
    // Lead bytes C0 and C1, which can only start overlong forms, F5..FF, which go past U+10FFFF,
    // and a lone continuation byte 80..BF all fall to the last branch.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    unsigned least = 0;
    if (lead < 0x80) {
        point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        point = lead & 0x1F, extra = 1, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        point = lead & 0x0F, extra = 2, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        point = lead & 0x07, extra = 3, least = 0x10000;
    } else {
        return false;
    }
    if (extra > 0 && at + extra >= text.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        // For "é", C3 A9, point starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, which is
        // above least 0x80, so at moves on by 2.
        if ((c & 0xC0) != 0x80) return false;
        point = (point << 6) | (c & 0x3F);
    }
    // least rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    at += 1 + extra;
    return true;
}

}  // namespace

// Checks a trimmed view and copies it into `name` only when every check passes, so on failure only
// `error` changes.
bool readName(std::string_view raw, std::string& name, std::string& error) {
    while (!raw.empty() && isSpace(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && isSpace(raw.back())) raw.remove_suffix(1);
    // Counts code points, not bytes: "é" is one character of two bytes.
    int characters = 0;
    bool showing = false;
    for (std::size_t at = 0; at < raw.size();) {
        unsigned point = 0;
        if (!nextCodePoint(raw, at, point)) {
            error = "the name is not valid UTF-8";
            return false;
        }
        // C0 controls, DEL and C1 controls. A tab or newline inside the name fails here, while one
        // at the ends was already trimmed.
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) {
            error = "the name holds a control character";
            return false;
        }
        if (isBidiControl(point)) {
            error = "the name holds a control that turns text around";
            return false;
        }
        showing = showing || shows(point);
        ++characters;
    }
    // An empty or all-space name reaches this with 0 characters.
    if (characters < 1 || characters > kMostNameCharacters) {
        error = "a name is 1 to 24 characters";
        return false;
    }
    if (!showing) {
        error = "the name shows nothing: it needs a letter, digit, punctuation or symbol";
        return false;
    }
    name = std::string(raw);
    return true;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Both kinds of quote are escaped, so the result can stand in an attribute quoted either way:
// "a<'b'" becomes "a&lt;&#39;b&#39;".
std::string htmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The first pair whose decoded key equals `key` wins, so "na%6De=x" matches "name". A pair without
// '=' gives an empty value.
bool queryValue(std::string_view query, std::string_view key, std::string& value) {
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (percentDecoded(pair.substr(0, equals), true) == key) {
            value = equals == std::string_view::npos ? "" : percentDecoded(pair.substr(equals + 1), true);
            return true;
        }
        // After the last pair, end is npos, and dropping the whole rest ends the loop.
        query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    }
    return false;
}

std::string percentDecoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // high stays -1 unless two characters follow the '%', so the lookahead never reads past
        // the end. With plusIsSpace, "%41+b" gives "A b", while "%4" and "%zz" stay as written.
        const int high = i + 2 < text.size() && text[i] == '%' ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The size is checked before each byte: with most 3, "abcd" gives "abc..." but "abc" gives "abc".
// An escaped byte adds four bytes at once.
std::string logText(std::string_view text, std::size_t most, bool spaceToo) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (out.size() >= most) return out + "...";
        const unsigned char u = static_cast<unsigned char>(c);
        // With spaceToo, "a b\n" becomes "a\x20b\x0a". A UTF-8 character shows as its escaped
        // bytes.
        if (u < 0x20 || u >= 0x7F || c == '\\' || (spaceToo && c == ' ')) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}
