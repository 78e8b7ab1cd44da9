// The falling piece: its pose, its shapes, and the rules that move, turn, drop and settle it.
#pragma once

#include "game/state.h"

// Exact sine and cosine of a quarter-turn angle in degrees; any other angle is returned as is.
int sinQuarter(int degrees);
int cosQuarter(int degrees);

// A Playfield cell: row 0 at the bottom, column 0 at the left.
struct Cell {
    int row;
    int column;
};

// Sets halted and gameOver, shows the game-over message and keeps a new best score.
void triggerGameOver(GameState& state);

// Where the pieces stand in their sequence: the start second that seeded it and how many pieces
// have been drawn from it.
struct PieceSequence {
    unsigned seed = 0;
    int drawn = 0;
};
class GlibcRandom;

// The one falling piece. `row` is its lock row: the row the pivot settles into. Every block is
// shown one row lower, and the landing, shift and turn tests look at those shown cells.
class Piece {
public:
    // The piece of the game a window shows: its types come from the platform's source
    // (game/piece_random.h), which it seeds with the start second; it draws the first type and
    // writes the first status texts.
    explicit Piece(GameState& state);
    // A piece of a game of its own: its types come from `source`, a generator of that game's,
    // and nothing is drawn until its owner deals or redraws.
    Piece(GameState& state, GlibcRandom& source);

    // One frame's gravity step, landing test, settling, spawning and game-over test.
    // Drawing the piece is the renderer's part of the frame.
    void update();
    void rotate(int degrees);
    void moveRight(int distance);
    void moveLeft(int distance);
    void drop();  // hard drop: one point per row fallen, then settle and spawn

    // Seeds the sequence with `seed` and brings in its first piece at the spawn pose, as a game
    // started at that second does: how a daily game deals its day again.
    void deal(unsigned seed);

    // Where this piece stands in its sequence.
    PieceSequence sequence() const { return sequence_; }
    // Seeds the source again and draws `where.drawn` types from it, as a game that reached that
    // point did; returns the type of the last one drawn (0 when none).
    int redraw(PieceSequence where);
    // Takes another piece's pose and place in the sequence; the source is left as it is, so the
    // caller brings it to the same point (a copied generator, or redraw).
    void takePose(const Piece& other);

    // Puts the piece at a pose, as a recording's start has it.
    void place(int newType, int newX, int newY, int newAngle);
    // Whether every lock cell lies in the field, high enough for its shown cell to lie there too.
    bool insideField() const;

    // Lock cell of block k (1..4) at the current type, angle, row and column.
    Cell blockCell(int k) const;

    int angle = 0;   // degrees counter-clockwise from the spawn orientation
    int x = 0;       // pixels right of the spawn position, a multiple of 20
    int y = 0;       // pixels above the spawn position: 0 or a negative multiple of 20
    int type = 0;    // PieceType 1..7: S, L, Z, I, J, T, O
    int landed = 0;  // 1 when this frame's landing test found the piece blocked
    int row = 0;     // lock row of the pivot, y / 20 + 20
    int column = 0;  // column of the pivot, x / 20 + 4

    // Block offsets (x to the right, y upward, in cells) of blocks 1..4 of each type 1..7;
    // block 1 is the pivot. Index 0 of every dimension is unused.
    static constexpr int ShapeTable[8][5][3] = {
        {},
        {{}, {0, 0, 0}, {0, 1, 1}, {0, 0, 1}, {0, -1, 0}},   // 1 S
        {{}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, -1, 0}},   // 2 L
        {{}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 1}},   // 3 Z
        {{}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, -1, 0}},   // 4 I
        {{}, {0, 0, 0}, {0, 1, 0}, {0, -1, 1}, {0, -1, 0}},  // 5 J
        {{}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},   // 6 T
        {{}, {0, 0, 0}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},    // 7 O
    };

private:
    void refreshPose();           // brings row and column up to date with y and x
    bool shownCellsBlocked() const;
    bool fitsTurned() const;
    bool lockCellsFree() const;
    void endFall();               // settle, spawn and the game-over test
    void spawn();
    int randomType();             // the next type from the source, counted in the sequence
    void seedSource(unsigned seed);

    GameState& state_;
    GlibcRandom* ownSource_ = nullptr;  // null: the platform's process-wide source
    PieceSequence sequence_;
};
