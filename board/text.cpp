// Names and escaping: what a player writes is shown as exactly those characters, never as markup.
#include "board/text.h"

#include <cstdio>

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next code point of valid UTF-8 at `at` (no overlong forms, surrogates or values past
// U+10FFFF); false at a bad byte.
bool nextCodePoint(std::string_view text, std::size_t& at, unsigned& point) {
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
        if ((c & 0xC0) != 0x80) return false;
        point = (point << 6) | (c & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    at += 1 + extra;
    return true;
}

}  // namespace

bool readName(std::string_view raw, std::string& name, std::string& error) {
    while (!raw.empty() && isSpace(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && isSpace(raw.back())) raw.remove_suffix(1);
    int characters = 0;
    for (std::size_t at = 0; at < raw.size();) {
        unsigned point = 0;
        if (!nextCodePoint(raw, at, point)) {
            error = "the name is not valid UTF-8";
            return false;
        }
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) {
            error = "the name holds a control character";
            return false;
        }
        ++characters;
    }
    if (characters < 1 || characters > kMostNameCharacters) {
        error = "a name is 1 to 24 characters";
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
