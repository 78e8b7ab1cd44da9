// A recording played back: the game set to its start, then its events fed through the rules.
#include "game/replay.h"

#include "game/controls.h"
#include "game/daily.h"
#include "game/run_state.h"

// Sets up the piece before any counter, so that a start refused below leaves every field of
// `state` untouched, though the piece has already been redrawn and placed.
bool startGameAt(const RecordingStart& start, GameState& state, Piece& piece, std::string& error) {
    // The piece's own generator is seeded with the recorded seed and advanced to the recorded draw
    // count; the type it returns is placed at the recorded pose.
    const int type = piece.redraw({start.seed, start.piecesDrawn});
    piece.place(type, start.x, start.y, start.angle);
    if (!piece.insideField()) {
        error = "the falling piece starts outside the field";
        return false;
    }
    state.lastFallTime = start.lastFallTime;
    state.now = start.clockMs;
    state.halted = 0;
    state.daily = start.daily;
    state.day = start.day;
    state.highest = start.best;
    state.storedBest = start.best;
    formatHighestText(state);
    // clearGame resets the speed, counters, texts and field but not the clock, the day or the best
    // set above, so it may come after them.
    clearGame(state);
    return true;
}

std::string checkLine(const GameState& state, int frames) {
    return "score " + std::to_string(state.score) + " lines " + std::to_string(state.lines) + " level " +
           std::to_string(state.level) + " highest " + std::to_string(state.highest) + " frames " +
           std::to_string(frames) + (state.daily ? " daily " + dayText(state.day) : std::string());
}

// piece_ is declared after state_ and random_, so both exist when it binds to them.
ReplayedGame::ReplayedGame() : piece_(state_, random_) {}

// The piece is built on this copy's own state and generator, never the other's, and only then
// takes the other's pose.
ReplayedGame::ReplayedGame(const ReplayedGame& other)
    : state_(other.state_), random_(other.random_), piece_(state_, random_), frames_(other.frames_) {
    piece_.takePose(other.piece_);
}

// piece_ keeps its binding to this game's members; only its pose follows `other`.
ReplayedGame& ReplayedGame::operator=(const ReplayedGame& other) {
    state_ = other.state_;
    random_ = other.random_;
    piece_.takePose(other.piece_);
    frames_ = other.frames_;
    return *this;
}

bool ReplayedGame::start(const RecordingStart& start, std::string& error) {
    state_ = GameState{};
    // No clock source: play() sets `now` from each frame event, and best scores go to a store that
    // saves nothing.
    state_.elapsedTime = nullptr;
    state_.bestScoreStore = &keptNowhere;
    frames_ = 0;
    return startGameAt(start, state_, piece_, error);
}

// The clock moves only at frames: a control runs at the time the last frame left.
void ReplayedGame::play(const RecordedEvent& event, GameFrame frame) {
    if (event.frame) {
        // Set before the frame, so gravity measures against the recorded time.
        state_.now = event.ms;
        frame(state_, piece_);
        ++frames_;
    } else {
        applyControl(event.control, state_, piece_);
    }
}

bool replayTo(const Recording& recording, std::size_t events, ReplayedGame& game, std::string& error) {
    if (!game.start(recording.start, error)) return false;
    // A count past the end plays every event: 10 asked of 4 recorded plays 4.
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
