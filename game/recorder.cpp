// Writing the run down as it is played: the controls as they are taken, the frames that changed
// the game, where each game starts, and which game made the best score.
#include "game/recorder.h"

#include <cstdio>
#include <string>
#include <tuple>

namespace {

// What a frame or a control can change: the field, the counters and flags, and the falling
// piece's pose. The texts follow the counters.
auto moment(const GameState& state, const Piece& piece) {
    return std::make_tuple(state.playfield, state.fallInterval, state.lastFallTime, state.lines,
                           state.level, state.score, state.highest, state.halted, state.gameOver,
                           piece.type, piece.x, piece.y, piece.angle);
}

}  // namespace

// The game clock when something happens; never before the last event, whatever the platform's
// clock did meanwhile.
int Recorder::eventTime(int ms) const {
    const int last = run_.events.empty() ? run_.start.clockMs : run_.events.back().ms;
    return ms < last ? last : ms;
}

RecordingStart Recorder::startHere(int clockMs) const {
    const PieceSequence pieces = piece_.sequence();
    return {pieces.seed, pieces.drawn, state_.highest,      piece_.x,    piece_.y,
            piece_.angle, clockMs,     state_.lastFallTime, state_.daily, state_.day};
}

// A game that raised the best score to its own score is the best game, for now.
void Recorder::noteHighest() {
    if (state_.highest <= highestSeen_) return;
    highestSeen_ = state_.highest;
    if (state_.score == state_.highest) {
        best_ = current_;
        bestMade_ = true;
        bestScore_ = state_.score;
    }
}

void Recorder::saveBestGame() {
    Recording made;
    if (!bestGameRecording(made) || bestScore_ != state_.highest) return;
    std::string error;
    if (!state_.bestScoreStore->saveGame(writeRecording(made), error)) {
        const std::string line = std::string("tumbrix: the best game not saved to ") +
                                 state_.bestScoreStore->gameName + ": " + error + "\n";
        std::fputs(line.c_str(), stderr);
    }
}

// After each event: the best game it made, if a new best was saved meanwhile.
void Recorder::eventWritten() {
    insideEvent_ = false;
    noteHighest();
    if (!bestGameDue_) return;
    bestGameDue_ = false;
    saveBestGame();
}

void Recorder::startRecording() {
    run_ = Recording{};
    run_.start = startHere(state_.elapsedTime());
    current_ = RunGame{run_.start, 0, -1};
    bestMade_ = false;
    bestGameDue_ = false;
    highestSeen_ = state_.highest;
}

void Recorder::takeControl(Control control) {
    const bool restarts = control == Control::Resume && state_.gameOver == 1;
    if (restarts) {
        current_.end = static_cast<long>(run_.events.size());
        if (bestMade_ && best_.first == current_.first) best_.end = current_.end;
    }
    const int ms = eventTime(state_.elapsedTime());
    run_.events.push_back({ms, false, control});
    insideEvent_ = true;
    applyControl(control, state_, piece_);
    if (restarts) current_ = RunGame{startHere(ms), run_.events.size(), -1};
    eventWritten();
}

bool Recorder::runRecordedFrame(GameFrame frame) {
    const auto before = moment(state_, piece_);
    insideEvent_ = true;
    frame(state_, piece_);
    const bool changed = moment(state_, piece_) != before;
    if (changed) run_.events.push_back({eventTime(state_.now), true, Control::MoveLeft});
    eventWritten();
    return changed;
}

Recording Recorder::currentGameRecording() const {
    Recording recording;
    recording.start = current_.start;
    recording.events.assign(run_.events.begin() + static_cast<long>(current_.first), run_.events.end());
    return recording;
}

bool Recorder::bestGameRecording(Recording& recording) const {
    if (!bestMade_) return false;
    recording.start = best_.start;
    const auto from = run_.events.begin() + static_cast<long>(best_.first);
    const auto to = best_.end < 0 ? run_.events.end() : run_.events.begin() + best_.end;
    recording.events.assign(from, to);
    return true;
}

void Recorder::keepBestGame() {
    if (state_.bestScoreStore->saveGame == nullptr) return;
    if (insideEvent_) {
        bestGameDue_ = true;
        return;
    }
    noteHighest();
    saveBestGame();
}
