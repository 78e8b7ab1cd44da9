// A recording played back: the game set to its start, then its events fed through the rules.
#include "game/replay.h"

#include "game/controls.h"
#include "game/daily.h"
#include "game/piece.h"
#include "game/rows.h"
#include "game/run_state.h"

namespace {

int replayMs = 0;
int replayClock() { return replayMs; }

// Watching or checking a game never touches the best score's store.
int startBest = 0;
const BestScoreStore watchedStore = {
    [] { return startBest; },
    [](int, std::string&) { return true; },
    "nowhere",
    nullptr,
    "nowhere",
};

// A game of its own keeps its best in its state alone: the store is asked for nothing.
const BestScoreStore ownStore = {
    [] { return 0; },
    [](int, std::string&) { return true; },
    "nowhere",
    nullptr,
    "nowhere",
};

}  // namespace

bool startReplay(const RecordingStart& start, std::string& error) {
    const int type = replayPieceSequence({start.seed, start.piecesDrawn});
    piece.place(type, start.x, start.y, start.angle);
    if (!piece.insideField()) {
        error = "the falling piece starts outside the field";
        return false;
    }
    startBest = start.best;
    replayMs = start.clockMs;
    game.elapsedTime = replayClock;
    game.bestScoreStore = &watchedStore;
    game.lastFallTime = start.lastFallTime;
    game.now = start.clockMs;
    game.halted = 0;
    game.daily = start.daily;
    game.day = start.day;
    loadBestScore(game);
    clearGame(game);
    return true;
}

void playEvent(const RecordedEvent& event, void (*frame)()) {
    replayMs = event.ms;
    if (event.frame) {
        frame();
    } else {
        applyControl(event.control, game, piece);
    }
}

void runRules() {
    clearFullRows(game);
    piece.update();
}

std::string checkLine(const GameState& state, int frames) {
    return "score " + std::to_string(state.score) + " lines " + std::to_string(state.lines) + " level " +
           std::to_string(state.level) + " highest " + std::to_string(state.highest) + " frames " +
           std::to_string(frames) + (state.daily ? " daily " + dayText(state.day) : std::string());
}

ReplayedGame::ReplayedGame() : piece_(state_, random_) {}

ReplayedGame::ReplayedGame(const ReplayedGame& other)
    : state_(other.state_), random_(other.random_), piece_(state_, random_), frames_(other.frames_) {
    piece_.takePose(other.piece_);
}

ReplayedGame& ReplayedGame::operator=(const ReplayedGame& other) {
    state_ = other.state_;
    random_ = other.random_;
    piece_.takePose(other.piece_);
    frames_ = other.frames_;
    return *this;
}

bool ReplayedGame::start(const RecordingStart& start, std::string& error) {
    state_ = GameState{};
    state_.elapsedTime = nullptr;
    state_.bestScoreStore = &ownStore;
    frames_ = 0;
    const int type = piece_.redraw({start.seed, start.piecesDrawn});
    piece_.place(type, start.x, start.y, start.angle);
    if (!piece_.insideField()) {
        error = "the falling piece starts outside the field";
        return false;
    }
    state_.lastFallTime = start.lastFallTime;
    state_.now = start.clockMs;
    state_.daily = start.daily;
    state_.day = start.day;
    state_.highest = start.best;
    state_.storedBest = start.best;
    formatHighestText(state_);
    clearGame(state_);
    return true;
}

// The clock moves only at frames: a control runs at the time the last frame left.
void ReplayedGame::play(const RecordedEvent& event) {
    if (event.frame) {
        state_.now = event.ms;
        clearFullRows(state_);
        piece_.update();
        ++frames_;
    } else {
        applyControl(event.control, state_, piece_);
    }
}

void ReplayedGame::showIn(GameState& shown, Piece& shownPiece) const {
    const ElapsedTimeSource clock = shown.elapsedTime;
    const BestScoreStore* store = shown.bestScoreStore;
    shown = state_;
    shown.elapsedTime = clock;
    shown.bestScoreStore = store;
    shownPiece.redraw(piece_.sequence());
    shownPiece.takePose(piece_);
}

bool replayTo(const Recording& recording, std::size_t events, ReplayedGame& game, std::string& error) {
    if (!game.start(recording.start, error)) return false;
    const std::size_t end = events < recording.events.size() ? events : recording.events.size();
    for (std::size_t i = 0; i < end; ++i) game.play(recording.events[i]);
    return true;
}

bool playRecording(const Recording& recording, ReplayedGame& game, std::string& error) {
    return replayTo(recording, recording.events.size(), game, error);
}

bool checkRecording(const Recording& recording, std::string& line, std::string& error) {
    ReplayedGame game;
    if (!playRecording(recording, game, error)) return false;
    line = game.checkLine();
    return true;
}
