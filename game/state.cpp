// The formatting of the status texts, and the store that keeps nothing.
#include "game/state.h"

#include <charconv>
#include <cstring>

int noElapsedTime() { return 0; }

const BestScoreStore keptNowhere = {
    [] { return 0; },
    [](int, std::string&) { return true; },
    "nowhere",
    nullptr,
    "nowhere",
};

namespace {

// "Label: value" into a text line, cut to fit as the line's size allows. The game's texts are
// made without the C library's printf, which would bring its floating-point formatting into the
// page for nothing.
template <std::size_t N>
void formatLine(char (&line)[N], const char* label, int value) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::size_t used = 0;
    for (const char* c = label; *c != '\0' && used + 1 < N; ++c) line[used++] = *c;
    for (const char* c = digits; c != end && used + 1 < N; ++c) line[used++] = *c;
    line[used] = '\0';
}

}  // namespace

void formatHighestText(GameState& state) { formatLine(state.highestText, "Highest: ", state.highest); }

void refreshStatusTexts(GameState& state) {
    formatHighestText(state);
    formatLine(state.scoreText, "Score: ", state.score);
    formatLine(state.levelText, "Level: ", state.level);
    formatLine(state.linesText, "Lines: ", state.lines);
}

void setMessageText(GameState& state, const char* text) {
    std::strncpy(state.messageText, text, sizeof state.messageText - 1);
    state.messageText[sizeof state.messageText - 1] = '\0';
}
