// The browser's shell around the game: its keys, buttons and gamepads, and where its best score
// is kept.
#pragma once

// Routes the page's key presses, and its buttons' and gestures' pressKey, to the same calls as
// the desktop's key callbacks; a page that is hidden pauses the game.
void listenToKeys();

// At each animation frame: the controls the connected pads give (app/pad_controls.h), each
// taken as it acts. The first call starts listening for pads, once the first frame is out.
void readPads();

// After a game over the r button reads "New game", as r then starts one; "Resume" otherwise.
// Called after every frame, it touches the page only when that changes.
void nameRButton();

// Keeps the best score in the page's local storage, and keeps it when the page goes away.
void useBrowserBestScoreStore();
