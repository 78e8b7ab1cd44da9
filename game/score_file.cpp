// Reading score.dat by its load rules and writing it whole; the platform's best-score store on
// top of its kept texts.
#include "game/score_file.h"

#include <climits>
#include <cstdio>

#include "game/state.h"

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

int readBestScore(KeptTexts& texts) {
    std::string text, error;
    return texts.read(kScoreFileName, text, error) == Kept::text ? parseBestScore(text.c_str()) : 0;
}

bool writeBestScore(KeptTexts& texts, int best, std::string& error) {
    return texts.write(kScoreFileName, std::to_string(best), error);
}

const BestScoreStore platformBestScoreStore = {
    [] { return readBestScore(platformKeptTexts()); },
    [](int best, std::string& error) { return writeBestScore(platformKeptTexts(), best, error); },
    platformKeptTexts().placeOf(kScoreFileName),
    [](const std::string& recording, std::string& error) {
        return platformKeptTexts().write(kBestGameFileName, recording, error);
    },
    platformKeptTexts().placeOf(kBestGameFileName),
};
