// What each of the game's controls does.
#include "game/controls.h"

#include "game/daily.h"
#include "game/run_state.h"

void applyControl(Control control, GameState& state, Piece& piece) {
    const bool running = state.halted == 0;
    switch (control) {
        case Control::MoveLeft: if (running) piece.moveLeft(kCellSize); break;
        case Control::Turn: if (running) piece.rotate(90); break;
        case Control::MoveRight: if (running) piece.moveRight(kCellSize); break;
        case Control::Drop: if (running) piece.drop(); break;
        case Control::Pause: pauseGame(state); break;
        case Control::Resume: {
            // A daily game's next try has the same pieces: the day's, from its first.
            const bool restarts = state.gameOver == 1;
            resumeGame(state);
            if (restarts && state.daily) piece.deal(dailySeed(state.day));
            break;
        }
    }
}
