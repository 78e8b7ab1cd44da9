// The page's local storage as the place the rules keep their texts: the best score under
// "score.dat", in the same text as the desktop's file; beside it, under "best-game.tumbrix", the
// recording of the game that made it; the days' games under "daily/YYYY-MM-DD.tumbrix".
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/web/shell.h"
#include "app/window_game.h"
#include "game/kept_texts.h"
#include "game/run_state.h"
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

// The keys of the storage that start with `prefix`, each ended by a line break; null when the
// storage cannot be used. A key that holds a line break of its own is left out.
EM_JS(char*, storedKeysWith, (const char* prefix), {
    try {
        var lead = UTF8ToString(prefix), keys = "";
        for (var i = 0; i < localStorage.length; i++) {
            var key = localStorage.key(i);
            if (key.indexOf(lead) === 0 && key.indexOf("\n") < 0) keys += key + "\n";
        }
        var size = lengthBytesUTF8(keys) + 1;
        var buffer = _malloc(size);
        stringToUTF8(keys, buffer, size);
        return buffer;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, forgetStored, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (error) {}
});

// The page going away (closed, reloaded, navigated from) keeps a new best score first.
EM_JS(void, keepBestScoreOnLeaving, (), {
    var keep = function() { _tumbrixKeepBestScore(); };
    window.addEventListener("pagehide", keep);
    window.addEventListener("beforeunload", keep);
});

// The page's local storage as the place texts are kept; a text is kept under its own name.
class PageStorage : public KeptTexts {
public:
    Kept read(const std::string& name, std::string& text, std::string&) override {
        char* found = storedTextOf(name.c_str());
        if (found == nullptr) return Kept::none;
        text = found;
        std::free(found);
        return Kept::text;
    }

    bool write(const std::string& name, const std::string& text, std::string& error) override {
        char* reason = storeText(name.c_str(), text.c_str());
        if (reason == nullptr) return true;
        error = reason;
        std::free(reason);
        return false;
    }

    std::vector<std::string> list(const std::string& prefix) override {
        std::vector<std::string> names;
        char* keys = storedKeysWith(prefix.c_str());
        if (keys == nullptr) return names;
        for (const char *key = keys, *end; (end = std::strchr(key, '\n')) != nullptr; key = end + 1) {
            names.emplace_back(key, end);
        }
        std::free(keys);
        return names;
    }

    void remove(const std::string& name) override { forgetStored(name.c_str()); }

    const char* placeOf(const char*) const override { return "the browser's storage"; }
};

}  // namespace

KeptTexts& platformKeptTexts() {
    static PageStorage storage;
    return storage;
}

extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixKeepBestScore() { keepBestScore(windowGame.state); }

void useBrowserBestScoreStore() {
    windowGame.state.bestScoreStore = &platformBestScoreStore;
    keepBestScoreOnLeaving();
}
