// What the browser's shell adds around the game: its keys and where its best score is kept.
#pragma once

// Routes the page's key presses to the same calls as the desktop's key callbacks.
void listenToKeys();

// Keeps the best score in the page's local storage, and keeps it when the page goes away.
void useBrowserBestScoreStore();
