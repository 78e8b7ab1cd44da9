// Whole daily games played by the corpus's bot through the real rules and recorder, written as
// the game writes them: what the board's tests and benchmark send.
#pragma once

#include <string>

#include "game/daily.h"
#include "game/recorder.h"
#include "game/recording.h"
#include "game/replay.h"
#include "game/state.h"
#include "tests/support/bot.h"
#include "tests/support/played_run.h"

namespace daily_games {

// The day's game from its first piece: the bot plays `pieces` pieces, after
// `thinkMs` of looking at each piece; then drops each where it appears until the game is over.
// `afterOver` is played after it.
inline Recording play(long long day, int pieces, void (*afterOver)() = nullptr, int thinkMs = 150) {
    RecordingStart first;
    first.seed = dailySeed(day);
    first.daily = true;
    first.day = day;
    std::string error;
    startGameAt(first, game, piece, error);
    played::clockMs = 0;
    played::storedBest = 0;
    game.elapsedTime = played::clock;
    game.bestScoreStore = &played::memoryStore;
    loadBestScore(game);
    playedGame.recorder.startRecording();
    bot::playGame(1 << 30, pieces, true, thinkMs);
    played::fallUntil(played::clockMs + 500);
    if (afterOver) afterOver();
    return playedGame.recorder.runRecording();
}

// Another play of the same game, told apart by `variant` (1 and up): for each bit set in it, a
// pause taken and left at once after one of the game's first events. The game plays out exactly
// as before, a few bytes longer.
inline Recording variantOf(Recording r, long long variant) {
    std::vector<RecordedEvent> events;
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        events.push_back(r.events[i]);
        const bool marked = i < 62 && i + 1 < r.events.size() && ((variant >> i) & 1) != 0;
        if (marked) {
            events.push_back({r.events[i].ms, false, Control::Pause});
            events.push_back({r.events[i].ms, false, Control::Resume});
        }
    }
    r.events = events;
    return r;
}

inline std::string text(long long day, int pieces) { return writeRecording(play(day, pieces)); }

}  // namespace daily_games
