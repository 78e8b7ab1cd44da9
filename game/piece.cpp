// The piece's construction, its cells, and gravity, settling and spawning.
#include "game/piece.h"

#include <ctime>

#include "game/glibc_random.h"
#include "game/piece_random.h"
#include "game/run_state.h"

namespace {

constexpr int kPieceTypes = 7;
constexpr int kSpawnRow = 20;
constexpr int kSpawnColumn = 4;

}  // namespace

int sinQuarter(int degrees) {
    switch (degrees) {
        case 0: return 0;
        case 90: return 1;
        case 180: return 0;
        case 270: return -1;
        default: return degrees;
    }
}

int cosQuarter(int degrees) {
    switch (degrees) {
        case 0: return 1;
        case 90: return 0;
        case 180: return -1;
        case 270: return 0;
        default: return degrees;
    }
}

void triggerGameOver(GameState& state) {
    state.halted = 1;
    setMessageText(state, kGameOverText);
    state.gameOver = 1;
    keepBestScore(state);  // at once: the player may close the window rather than press r
}

Piece::Piece(GameState& state) : state_(state) {
    seedSource(static_cast<unsigned>(std::time(nullptr)));
    type = randomType();
    y = 0;
    // Known from the start, so that an arrow key before the first frame acts on the spawn pose.
    refreshPose();
    refreshStatusTexts(state_);
    setMessageText(state_, kPauseText);
}

Piece::Piece(GameState& state, GlibcRandom& source) : state_(state), ownSource_(&source) {}

// The start second and the count drawn since: enough to draw the same pieces again.
void Piece::seedSource(unsigned seed) {
    sequence_ = {seed, 0};
    if (ownSource_ != nullptr) {
        ownSource_->seed(seed);
    } else {
        seedPieceRandom(seed);
    }
}

int Piece::randomType() {
    ++sequence_.drawn;
    const int next = ownSource_ != nullptr ? ownSource_->next() : nextPieceRandom();
    return next % kPieceTypes + 1;
}

int Piece::redraw(PieceSequence where) {
    seedSource(where.seed);
    int drawnType = 0;
    while (sequence_.drawn < where.drawn) drawnType = randomType();
    return drawnType;
}

void Piece::takePose(const Piece& other) {
    angle = other.angle;
    x = other.x;
    y = other.y;
    type = other.type;
    landed = other.landed;
    row = other.row;
    column = other.column;
    sequence_ = other.sequence_;
}

void Piece::deal(unsigned seed) {
    seedSource(seed);
    spawn();
}

void Piece::place(int newType, int newX, int newY, int newAngle) {
    type = newType;
    x = newX;
    y = newY;
    angle = newAngle;
    refreshPose();
}

bool Piece::insideField() const {
    for (int k = 1; k <= 4; ++k) {
        const Cell c = blockCell(k);
        if (c.row < 1 || c.row >= kFieldRows || c.column < 0 || c.column >= kFieldColumns) return false;
    }
    return true;
}

Cell Piece::blockCell(int k) const {
    const int dx = ShapeTable[type][k][1];
    const int dy = ShapeTable[type][k][2];
    return {row + sinQuarter(angle) * dx + cosQuarter(angle) * dy,
            column + cosQuarter(angle) * dx - sinQuarter(angle) * dy};
}

void Piece::refreshPose() {
    row = y / kCellSize + kSpawnRow;
    column = x / kCellSize + kSpawnColumn;
}

// True when a shown block lies below row 0 or on a settled cell.
bool Piece::shownCellsBlocked() const {
    for (int k = 1; k <= 4; ++k) {
        const Cell c = blockCell(k);
        if (c.row < 1 || state_.playfield[c.row - 1][c.column] != 0) return true;
    }
    return false;
}

bool Piece::lockCellsFree() const {
    for (int k = 1; k <= 4; ++k) {
        const Cell c = blockCell(k);
        if (state_.playfield[c.row][c.column] != 0) return false;
    }
    return true;
}

void Piece::spawn() {
    y = 0;
    type = randomType();
    angle = 0;
    x = 0;
    refreshPose();
}

// Settles the piece into its lock cells, brings in the next one and ends the game when that
// one's lock cells are taken. A piece whose own lock cells are already taken (cells that a row
// removal moved under it) has no room left: the game ends and nothing is written over.
void Piece::endFall() {
    if (!lockCellsFree()) {
        triggerGameOver(state_);
        return;
    }
    for (int k = 1; k <= 4; ++k) {
        const Cell c = blockCell(k);
        state_.playfield[c.row][c.column] = type;
    }
    spawn();
    if (!lockCellsFree()) triggerGameOver(state_);
}

void Piece::update() {
    GameState& s = state_;
    if (s.elapsedTime != nullptr) s.now = s.elapsedTime();
    landed = 0;
    refreshPose();
    // A piece shown over settled cells (after a spawn or a row removal) rests where it is:
    // a gravity step would carry it into them, so it settles into its lock cells instead.
    if (s.now - s.lastFallTime > s.fallInterval && s.halted == 0 && !shownCellsBlocked()) {
        y -= kCellSize;
        s.lastFallTime = s.now;
        refreshPose();
    }
    if (shownCellsBlocked()) landed = 1;
    if (landed == 1 && s.halted == 0) endFall();
}
