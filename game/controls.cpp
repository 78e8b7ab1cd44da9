// What each of the game's controls does.
#include "game/controls.h"

#include "game/run_state.h"

void applyControl(Control control, GameState& state, Piece& piece) {
    const bool running = state.halted == 0;
    switch (control) {
        case Control::MoveLeft: if (running) piece.moveLeft(kCellSize); break;
        case Control::Turn: if (running) piece.rotate(90); break;
        case Control::MoveRight: if (running) piece.moveRight(kCellSize); break;
        case Control::Drop: if (running) piece.drop(); break;
        case Control::Pause: pauseGame(state); break;
        case Control::Resume: resumeGame(state); break;
    }
}
