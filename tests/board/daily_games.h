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

// Another play of the same game, told apart by `variant` (1 and up): before the first event, while
// the first piece stands where it appears in an empty field, a move left and back for each bit of
// `variant` that is set and a move right and back for each that is not, from its highest bit set.
// The pieces settle exactly as before; the moves on the way make it another play.
inline Recording variantOf(Recording r, long long variant) {
    std::vector<RecordedEvent> events;
    const int at = r.events.empty() ? r.start.clockMs : r.events.front().ms;
    for (int bit = 62; bit >= 0; --bit) {
        if ((variant >> bit) == 0) continue;
        const bool left = ((variant >> bit) & 1) != 0;
        events.push_back({at, false, left ? Control::MoveLeft : Control::MoveRight});
        events.push_back({at, false, left ? Control::MoveRight : Control::MoveLeft});
    }
    events.insert(events.end(), r.events.begin(), r.events.end());
    r.events = events;
    return r;
}

inline std::string text(long long day, int pieces) { return writeRecording(play(day, pieces)); }

}  // namespace daily_games
