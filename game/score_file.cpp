// Reading the best-score file by its load rules, and writing it through the platform's whole-file
// replace.
#include "game/score_file.h"

#include <climits>
#include <cstdio>

#include "game/file_replace.h"

namespace {

bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The load rules over a source of characters, one at a time, EOF at the end: white space, an
// optional sign and digits; whatever follows is ignored.
template <typename NextCharacter>
int parseFrom(NextCharacter next) {
    int c = next();
    while (isSpace(c)) c = next();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = next();
    }
    long long magnitude = 0;
    bool sawDigit = false;
    bool fits = true;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (isDigit(c)) {
        sawDigit = true;
        if (fits) {
            magnitude = magnitude * 10 + (c - '0');
            fits = magnitude <= limit;
        }
        c = next();
    }
    if (!sawDigit || !fits) return 0;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

int parseBestScore(const char* text) {
    return parseFrom([&text] { return *text != '\0' ? static_cast<unsigned char>(*text++) : EOF; });
}

int readBestScore(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return 0;
    const int best = parseFrom([file] { return std::getc(file); });
    // A read error (the path is a directory, say) leaves no trustworthy number.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    return readFailed ? 0 : best;
}

bool writeBestScore(const char* path, int best, std::string& error) {
    return replaceFileWhole(path, std::to_string(best), error);
}
