// Writing the run down as it is played: the controls as they are taken, the frames that changed
// the game, where each game starts, and which game made the best score.
#include "game/recorder.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "game/controls.h"
#include "game/piece.h"

namespace {

Recording run;

// A game of the run: where it starts, and its events in the run's list, from `first` up to
// `end` once it has ended (-1 while it goes on).
struct RunGame {
    RecordingStart start;
    std::size_t first = 0;
    long end = -1;
};
RunGame current;
RunGame best;
bool bestMade = false;   // a game of this run has beaten the best the run started with
int bestScore = 0;       // the score that game made
int highestSeen = 0;

// A best game to keep is kept once the event that made it is written down, so that the kept
// game holds its own last frame or control.
bool insideEvent = false;
bool bestGameDue = false;

// What a frame or a control can change: the field, the counters and flags, and the falling
// piece's pose. The texts follow the counters.
auto moment() {
    return std::make_tuple(game.playfield, game.fallInterval, game.lastFallTime, game.lines,
                           game.level, game.score, game.highest, game.halted, game.gameOver,
                           piece.type, piece.x, piece.y, piece.angle);
}

// The game clock when something happens; never before the last event, whatever the platform's
// clock did meanwhile.
int eventTime(int ms) {
    const int last = run.events.empty() ? run.start.clockMs : run.events.back().ms;
    return ms < last ? last : ms;
}

RecordingStart startHere(int clockMs) {
    const PieceSequence pieces = pieceSequence();
    return {pieces.seed, pieces.drawn, game.highest,      piece.x,    piece.y,
            piece.angle, clockMs,      game.lastFallTime, game.daily, game.day};
}

// A game that raised the best score to its own score is the best game, for now.
void noteHighest() {
    if (game.highest <= highestSeen) return;
    highestSeen = game.highest;
    if (game.score == game.highest) {
        best = current;
        bestMade = true;
        bestScore = game.score;
    }
}

void saveBestGame(GameState& state) {
    Recording made;
    if (!bestGameRecording(made) || bestScore != state.highest) return;
    std::string error;
    if (!state.bestScoreStore->saveGame(writeRecording(made), error)) {
        const std::string line = std::string("tumbrix: the best game not saved to ") +
                                 state.bestScoreStore->gameName + ": " + error + "\n";
        std::fputs(line.c_str(), stderr);
    }
}

// After each event: the best game it made, if a new best was saved meanwhile.
void eventWritten() {
    insideEvent = false;
    noteHighest();
    if (!bestGameDue) return;
    bestGameDue = false;
    saveBestGame(game);
}

}  // namespace

void startRecording() {
    run = Recording{};
    run.start = startHere(game.elapsedTime());
    current = RunGame{run.start, 0, -1};
    bestMade = false;
    bestGameDue = false;
    highestSeen = game.highest;
}

void takeControl(Control control) {
    const bool restarts = control == Control::Resume && game.gameOver == 1;
    if (restarts) {
        current.end = static_cast<long>(run.events.size());
        if (bestMade && best.first == current.first) best.end = current.end;
    }
    const int ms = eventTime(game.elapsedTime());
    run.events.push_back({ms, false, control});
    insideEvent = true;
    applyControl(control, game, piece);
    if (restarts) current = RunGame{startHere(ms), run.events.size(), -1};
    eventWritten();
}

bool runRecordedFrame(void (*frame)()) {
    const auto before = moment();
    insideEvent = true;
    frame();
    const bool changed = moment() != before;
    if (changed) run.events.push_back({eventTime(game.now), true, Control::MoveLeft});
    eventWritten();
    return changed;
}

const Recording& runRecording() { return run; }

Recording currentGameRecording() {
    Recording recording;
    recording.start = current.start;
    recording.events.assign(run.events.begin() + static_cast<long>(current.first), run.events.end());
    return recording;
}

bool bestGameRecording(Recording& recording) {
    if (!bestMade) return false;
    recording.start = best.start;
    const auto from = run.events.begin() + static_cast<long>(best.first);
    const auto to = best.end < 0 ? run.events.end() : run.events.begin() + best.end;
    recording.events.assign(from, to);
    return true;
}

void keepBestGame(GameState& state) {
    if (&state != &game || state.bestScoreStore->saveGame == nullptr) return;
    if (insideEvent) {
        bestGameDue = true;
        return;
    }
    noteHighest();
    saveBestGame(state);
}
