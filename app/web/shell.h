// The browser's shell around the game: its keys, buttons and gamepads, where its best score is
// kept, and the recorded games it watches.
#pragma once

#include <string>

#include "game/controls.h"
#include "game/state.h"

// Routes the page's key presses, and its buttons' and gestures' pressKey, to the same calls as
// the desktop's key callbacks; a page that is hidden pauses the game.
void listenToKeys();

// At each animation frame: the controls the connected pads give (app/pad_controls.h), each
// taken as it acts. The first call starts listening for pads, once the first frame is out.
void readPads();

// After a game over the r button reads "New game", as r then starts one; "Resume" otherwise.
// Called after every frame of the player's game, it touches the page only when that changes.
void nameRButton();

// After every frame of the player's game: tells a screen reader, through the page's announcer,
// what changed that the player would see on the canvas (a pause, a clear, a game over, ...).
void announceChanges();

// Keeps the best score in the page's local storage, and keeps it when the page goes away.
void useBrowserBestScoreStore();

// Opened as tumbrix.html#daily: makes the canvas's game today's (UTC, on the page's clock), its best
// kept in the page's storage as daily/YYYY-MM-DD.tumbrix, and shows the day beside the canvas.
// Either way the page can ask the program about days and daily games from then on.
void startTodaysGameIfAsked();

// After each frame of the player's game: a daily game's game over offers its share, and a new try
// takes the offer back. Touches the page only when that changes.
void offerShare();

// Starts the recording of the player's game, unless the page was opened by a link to a game to
// watch: then false, and the page waits for that game. Either way the page can watch a game from
// then on (Module.watch).
bool startPlaying();

// One animation frame: the player's game, recorded, or the watched game's events that came due.
// True when it was the player's game.
bool runPageFrame();

// A control from the page's keys, buttons or gestures: to the player's game, or, while a game is
// watched, p pauses the watching and r resumes it.
void giveControl(Control control);

// The game the canvas shows: the player's, or once a game has been watched, the watched one.
const GameState& shownGame();

// A key of the watching's own (".", ",", the arrows across, Home, End, "+", "-") while a game is
// watched: taken, and true; otherwise false, and the key goes on to the game's controls.
bool watchKey(const char* key);
