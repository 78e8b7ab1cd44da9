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

std::string checkLine(int frames) {
    return "score " + std::to_string(game.score) + " lines " + std::to_string(game.lines) + " level " +
           std::to_string(game.level) + " highest " + std::to_string(game.highest) + " frames " +
           std::to_string(frames) + (game.daily ? " daily " + dayText(game.day) : std::string());
}

bool checkRecording(const Recording& recording, std::string& line, std::string& error) {
    if (!startReplay(recording.start, error)) return false;
    int frames = 0;
    for (const RecordedEvent& event : recording.events) {
        playEvent(event, runRules);
        frames += event.frame ? 1 : 0;
    }
    line = checkLine(frames);
    return true;
}
