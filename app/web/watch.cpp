// The page watching a recorded game (from a link, the best game kept, a file) at its own pace on
// the page's clock, in place of playing; and which of the two the page does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/game_frame.h"
#include "app/web/shell.h"
#include "game/recorder.h"
#include "game/run_state.h"
#include "game/state.h"
#include "game/watching.h"

namespace {

// Playing: the player's game, recorded. Waiting: a game to watch is on its way (a link being
// unpacked) or could not be watched; nothing runs. Watching: a recording plays back.
enum class Doing { Playing, Waiting, Watching };
Doing doing = Doing::Playing;

Watching watching;
bool framePlayed = false;  // a frame of the watched game drew in this animation frame

void showWatchedFrame() {
    drawGameFrame();
    framePlayed = true;
}

long long pageNowMs() { return static_cast<long long>(emscripten_date_now()); }

// Whether the page was opened by a link to a game: it then waits for the link's game instead of
// starting one of its own.
EM_JS(int, openedByLink, (), {
    return location.hash.indexOf("#replay=") === 0 || (/^#game=[0-9a-f]{16}/.test(location.hash) && location.hash.length === 22) ? 1 : 0;
});

// Gives the page Module.watch(text): watches the recording's text, or says what is wrong with it
// ("" when nothing is); and Module.keepBest(), which keeps a new best score (and so its game)
// before the player's game is left.
EM_JS(void, offerWatching, (), {
    Module.watch = function(text) {
        var size = lengthBytesUTF8(text) + 1;
        var buffer = _malloc(size);
        if (!buffer) return "too large for the page";
        stringToUTF8(text, buffer, size);
        var error = _tumbrixWatch(buffer);
        _free(buffer);
        if (!error) return "";
        var said = UTF8ToString(error);
        _free(error);
        return said;
    };
    Module.keepBest = function() { _tumbrixKeepBestScore(); };
});

char* copied(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

// Leaves the player's game, its new best kept, and watches `text`; null, or what is wrong with
// the text (the caller frees it). A text that cannot be watched leaves the page waiting.
extern "C" EMSCRIPTEN_KEEPALIVE char* tumbrixWatch(const char* text) {
    if (doing == Doing::Playing) keepBestScore(game);
    doing = Doing::Waiting;
    Recording recording;
    std::string error;
    if (!readRecording(text, recording, error) || !watching.begin(recording, pageNowMs(), error)) {
        return copied(error);
    }
    doing = Doing::Watching;
    return nullptr;
}

bool startPlaying() {
    offerWatching();
    if (openedByLink()) {
        doing = Doing::Waiting;
        return false;
    }
    startRecording();
    return true;
}

// Every event that has come due; then, unless a frame of the game showed it, the picture of the
// game as it stands, drawn only when it changed (or the canvas lost it), as the player's frames
// are. A frame that removed full rows showed them going; the player's next frame, which changed
// nothing and so is not in the recording, showed the field without them: so does the next
// animation frame here.
bool runPageFrame() {
    if (doing == Doing::Playing) {
        runRecordedFrame(drawGameFrame);
        return true;
    }
    if (doing != Doing::Watching) return false;
    framePlayed = false;
    if (watching.catchUp(pageNowMs(), showWatchedFrame) || !framePlayed) drawGamePicture();
    return false;
}

void giveControl(Control control) {
    if (doing == Doing::Playing) {
        takeControl(control);
    } else if (control == Control::Pause) {
        watching.pause(pageNowMs());
    } else if (control == Control::Resume) {
        watching.resume(pageNowMs());
    }
}
