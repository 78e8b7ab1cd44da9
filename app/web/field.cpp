// The field mirrored in the page (field.js) for a screen reader's table keys and the review
// keys: after every frame, and only when something changed, one text of 200 cells, top row
// first, with the piece's turn and the counts.
#include "app/web/field.h"

#include <emscripten.h>

#include <cstring>

#include "app/web/shell.h"

namespace {

// Per cell "0" empty, "1".."7" the type of a settled block, "a".."g" of the falling piece's.
// False while the page's script for it has not come (it comes after the first frame).
EM_JS(int, giveField, (const char* cells, int angle, int score, int level, int lines, int best, int halted, int over), {
    if (!window.showField) return 0;
    showField(UTF8ToString(cells), [angle, score, level, lines, best, halted, over]);
    return 1;
});

constexpr int kCells = kVisibleRows * kFieldColumns;

struct Mirrored {
    char cells[kCells + 4];  // its terminator, and no padding before the counts
    int angle, score, level, lines, best, halted, over;
};

}  // namespace

void mirrorField() {
    static Mirrored shown{};
    const GameState& state = shownGame();
    const Piece& piece = shownPiece();
    Mirrored now{};
    for (int row = 0; row < kVisibleRows; ++row) {
        for (int column = 0; column < kFieldColumns; ++column) {
            now.cells[(kVisibleRows - 1 - row) * kFieldColumns + column] =
                static_cast<char>('0' + state.playfield[row][column]);
        }
    }
    if (piece.type >= 1 && piece.type <= 7) {
        for (int k = 1; k <= 4; ++k) {
            // Where the picture puts block k: from the pose (x, y, angle), which the piece's row
            // and column follow only from its first step; shown one row below its lock cell.
            const int dx = Piece::ShapeTable[piece.type][k][1];
            const int dy = Piece::ShapeTable[piece.type][k][2];
            const int row = piece.y / kCellSize + kVisibleRows - 1 + sinQuarter(piece.angle) * dx + cosQuarter(piece.angle) * dy;
            const int column = piece.x / kCellSize + 4 + cosQuarter(piece.angle) * dx - sinQuarter(piece.angle) * dy;
            if (row < 0 || row >= kVisibleRows || column < 0 || column >= kFieldColumns) continue;
            now.cells[(kVisibleRows - 1 - row) * kFieldColumns + column] = static_cast<char>('a' - 1 + piece.type);
        }
    }
    now.angle = piece.angle;
    now.score = state.score;
    now.level = state.level;
    now.lines = state.lines;
    now.best = state.highest;
    now.halted = state.halted;
    now.over = state.gameOver;
    if (std::memcmp(&now, &shown, sizeof now) == 0) return;
    if (giveField(now.cells, now.angle, now.score, now.level, now.lines, now.best, now.halted, now.over)) shown = now;
}
