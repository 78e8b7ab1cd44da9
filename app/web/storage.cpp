// The best score in the browser: the page's local storage under "score.dat", in the same text
// as the desktop's file and read by the same rules; beside it, under "best-game.tumbrix", the
// recording of the game that made it.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "app/web/shell.h"
#include "app/window_game.h"
#include "game/run_state.h"
#include "game/score_file.h"
#include "game/state.h"

namespace {

// The text stored under `key`, or null when there is none. Storage that cannot be used (private
// browsing, storage turned off) says so once on the console and reads as nothing.
EM_JS(char*, storedTextOf, (const char* key), {
    var text;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (error) {
        if (!Module.storageReported) {
            Module.storageReported = true;
            console.warn("tumbrix: no storage for the best score (" + error.name + "); playing on with 0");
        }
        return 0;
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// Replaces the stored value under `key` whole, at once; null, or the browser's reason when it
// cannot. A kept game is shown to the page's menu as one that can be watched.
EM_JS(char*, storeText, (const char* key, const char* text), {
    try {
        var name = UTF8ToString(key);
        window.localStorage.setItem(name, UTF8ToString(text));
        if (name === "best-game.tumbrix") document.documentElement.classList.add("best-game-kept");
        return 0;
    } catch (error) {
        var reason = String(error.name || error);
        var size = lengthBytesUTF8(reason) + 1;
        var buffer = _malloc(size);
        stringToUTF8(reason, buffer, size);
        return buffer;
    }
});

// The page going away (closed, reloaded, navigated from) keeps a new best score first.
EM_JS(void, keepBestScoreOnLeaving, (), {
    var keep = function() { _tumbrixKeepBestScore(); };
    window.addEventListener("pagehide", keep);
    window.addEventListener("beforeunload", keep);
});

int loadStoredBest() {
    std::string text;
    return readStoredText("score.dat", text) ? parseBestScore(text.c_str()) : 0;
}

bool saveStoredBest(int best, std::string& error) {
    return writeStoredText("score.dat", std::to_string(best).c_str(), error);
}

bool saveStoredGame(const std::string& recording, std::string& error) {
    return writeStoredText("best-game.tumbrix", recording.c_str(), error);
}

}  // namespace

bool readStoredText(const char* key, std::string& text) {
    char* found = storedTextOf(key);
    if (found == nullptr) return false;
    text = found;
    std::free(found);
    return true;
}

bool writeStoredText(const char* key, const char* text, std::string& error) {
    char* reason = storeText(key, text);
    if (reason == nullptr) return true;
    error = reason;
    std::free(reason);
    return false;
}

const BestScoreStore platformBestScoreStore = {loadStoredBest, saveStoredBest, "the browser's storage",
                                               saveStoredGame, "the browser's storage"};

extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixKeepBestScore() { keepBestScore(windowGame.state); }

void useBrowserBestScoreStore() {
    windowGame.state.bestScoreStore = &platformBestScoreStore;
    keepBestScoreOnLeaving();
}
