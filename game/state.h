// A game's state: playfield, counters, flags and status texts. Each owner keeps its own: the
// shell the game its window shows, a replay or a check the game it plays.
#pragma once

#include <array>
#include <string>

constexpr int kFieldRows = 23;    // rows 20..22 lie above the window and are never drawn
constexpr int kVisibleRows = 20;
constexpr int kFieldColumns = 10;
constexpr int kCellSize = 20;     // pixels of the drawing space per cell

// 0 is an empty cell, 1..7 the PieceType of a settled block. Row 0 is the bottom row.
using PlayfieldRow = std::array<int, kFieldColumns>;
using Playfield = std::array<PlayfieldRow, kFieldRows>;

// Milliseconds since start-up. The game reads GLUT's clock; tests set exact values. A game
// replayed on a value of its own has none: its owner sets `now` before each frame.
using ElapsedTimeSource = int (*)();
int noElapsedTime();

// Where the best score is kept between runs: score.dat in the working directory here, the
// browser's storage on the web; and beside it the recording of the game that made it.
struct BestScoreStore {
    int (*load)();                               // the stored best; 0 when there is none
    bool (*save)(int best, std::string& error);  // replaces it whole, or says why it could not
    const char* name;                            // how messages name it
    // Replaces the kept game's recording whole, or says why it could not; null: no game is kept.
    bool (*saveGame)(const std::string& recording, std::string& error);
    const char* gameName;
};
// score.dat and best-game.tumbrix among the platform's kept texts (game/score_file.cpp, over
// game/kept_texts.h): files on the desktop, the page's storage in the browser.
extern const BestScoreStore platformBestScoreStore;
// The store of a game replayed, watched or checked: it loads 0, saves nothing and keeps no game.
extern const BestScoreStore keptNowhere;

// Room for the longest text and its terminator: "Highest: -2147483648" is 20 characters.
constexpr int kStatusTextSize = 21;
// "Game Over - press r to restart" is 30 characters.
constexpr int kMessageTextSize = 31;

constexpr char kPauseText[] = "Paused - press r to resume";
constexpr char kGameOverText[] = "Game Over - press r to restart";

class Recorder;

// Every member has a constant initial value, so a shell's instance is ready during static
// initialisation, before the Piece's constructor writes the texts.
struct GameState {
    Playfield playfield{};
    int fallInterval = 1000;  // ms between two gravity steps, 100..1000
    int lastFallTime = 0;     // `now` at the last gravity step
    int now = 0;              // elapsed ms, sampled at the start of every piece update
    int lines = 0;
    int level = 0;            // lines / 10
    int score = 0;
    int highest = 0;          // best score: the stored one or any higher score since
    int halted = 0;           // 1 while paused or over
    int gameOver = 0;         // 1 from a game over until the restart
    char highestText[kStatusTextSize] = {};
    char scoreText[kStatusTextSize] = {};
    char levelText[kStatusTextSize] = {};
    char linesText[kStatusTextSize] = {};
    char messageText[kMessageTextSize] = {};
    ElapsedTimeSource elapsedTime = noElapsedTime;
    const BestScoreStore* bestScoreStore = &platformBestScoreStore;
    int storedBest = 0;       // what the store holds: the loaded best, then each one saved since
    bool daily = false;       // a daily game: every game of the run deals the pieces of `day`
    long long day = 0;        // days since 1970-01-01 UTC (game/daily.h)
    // Writes the game down as it is played and keeps the game that made a new best score beside
    // it (game/recorder.h); null for a game that is replayed rather than played.
    Recorder* recorder = nullptr;
};

// Formats the Highest, Score, Level and Lines lines from their counters.
void refreshStatusTexts(GameState& state);
void formatHighestText(GameState& state);
void setMessageText(GameState& state, const char* text);
