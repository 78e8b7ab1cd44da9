// What the page tells a screen reader about the player's game, which otherwise shows only on
// the canvas: a pause and a resume, rows cleared with the new counts, a new level, a game over
// with the score and the best, a new game, and today's game. The page's announcer (page.html)
// paces them and may be turned off.
#include <emscripten.h>

#include <string>

#include "app/web/shell.h"
#include "app/window_game.h"
#include "game/daily.h"

namespace {

const GameState& game = windowGame.state;

EM_JS(void, sayToScreenReader, (const char* text), {
    if (window.announce) announce(UTF8ToString(text));
});

// What the player last heard of: the counts and flags the words are made from.
struct Heard {
    int halted, gameOver, score, lines, level;
};

std::string counts() {
    return "score " + std::to_string(game.score) + ", lines " + std::to_string(game.lines) + ", level " +
           std::to_string(game.level);
}

std::string newGameWords() {
    return game.daily ? "A new game of today's game, " + dayText(game.day) + "." : std::string("A new game.");
}

// The one thing worth saying about a frame's change, the most telling first, or "".
std::string wordsFor(const Heard& was) {
    if (game.gameOver && !was.gameOver) {
        return "Game over. Score " + std::to_string(game.score) + ", best " + std::to_string(game.highest) + ".";
    }
    if (!game.gameOver && was.gameOver) return newGameWords();
    if (game.lines > was.lines) {
        const int rows = game.lines - was.lines;
        const std::string cleared = rows == 1 ? "A row cleared" : std::to_string(rows) + " rows cleared";
        return cleared + (game.level > was.level ? ", a new level: " : ": ") + counts() + ".";
    }
    if (game.gameOver) return "";
    if (game.halted && !was.halted) return "Paused.";
    if (!game.halted && was.halted) return "Resumed.";
    return "";
}

}  // namespace

void announceChanges() {
    static bool started = false;
    static Heard was{};
    if (!started) {
        started = true;
        if (game.daily) sayToScreenReader(("Today's game: " + dayText(game.day) + ".").c_str());
    } else {
        const std::string words = wordsFor(was);
        if (!words.empty()) sayToScreenReader(words.c_str());
    }
    was = {game.halted, game.gameOver, game.score, game.lines, game.level};
}
