// The page watching a recorded game (from a link, the best game kept, a file) at its own pace on
// the page's clock, in place of playing; and which of the two the page does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/game_frame.h"
#include "app/web/field.h"
#include "app/web/shell.h"
#include "game/moment.h"
#include "app/window_game.h"
#include "game/run_state.h"
#include "game/shared_values.h"
#include "game/watching.h"

namespace {

// Playing: the player's game, recorded. Waiting: a game to watch is on its way (a link being
// unpacked) or could not be watched; nothing runs. Watching: a recording plays back.
enum class Doing { Playing, Waiting, Watching };
Doing doing = Doing::Playing;

Watching watching;
bool watchedYet = false;   // a watching has begun: the page shows its game from then on
bool framePlayed = false;  // a frame of the watched game drew in this animation frame
std::string shownLine;      // the watching's line as the page shows it
bool shownPaused = false;
long long shownMomentMs = 0;

void showWatchedFrame(GameState& state, Piece& piece) {
    drawGameFrame(state, piece);
    framePlayed = true;
}

long long pageNowMs() { return static_cast<long long>(emscripten_date_now()); }

// Whether the page was opened by a link to a game: it then waits for the link's game instead of
// starting one of its own.
EM_JS(int, openedByLink, (const char* replayPrefix, const char* gamePrefix), {
    var game = UTF8ToString(gamePrefix);
    return location.hash.indexOf(UTF8ToString(replayPrefix)) === 0 ||
        (location.hash.indexOf(game) === 0 && /^[0-9a-f]{16}/.test(location.hash.slice(game.length)) &&
         location.hash.length === game.length + 16) ? 1 : 0;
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
    Module.watchAt = function(ms) { _tumbrixWatchAt(ms); };
});

// The watching's line (its moment, length and pace) and where its bar stands, whether it is
// paused: the page shows them, and a link copied while paused names the moment.
EM_JS(void, showWatchingLine, (const char* line, double momentMs, double lengthMs, int paused), {
    if (Module.showWatching) Module.showWatching(UTF8ToString(line), momentMs, lengthMs, !!paused);
});

// The moments rows were cleared, as "ms,ms,...": the bar's marks.
EM_JS(void, markRowsCleared, (const char* moments), {
    if (Module.markRowsCleared) Module.markRowsCleared(UTF8ToString(moments));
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
    if (doing == Doing::Playing) keepBestScore(windowGame.state);
    doing = Doing::Waiting;
    Recording recording;
    std::string error;
    if (!readRecording(text, recording, error) || !watching.begin(recording, pageNowMs(), error)) {
        return copied(error);
    }
    watchedYet = true;
    std::string moments;
    for (long long ms : rowsClearedAt(recording)) moments += (moments.empty() ? "" : ",") + std::to_string(ms);
    markRowsCleared(moments.c_str());
    shownLine.clear();
    doing = Doing::Watching;
    return nullptr;
}

// The watched game at a moment of its clock, paused there: a link's t= and the bar.
extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixWatchAt(double momentMs) {
    if (doing != Doing::Watching || !std::isfinite(momentMs)) return;
    momentMs = std::clamp(momentMs, 0.0, 1e15);  // a whole number of milliseconds fits
    const long long now = pageNowMs();
    watching.pause(now);
    watching.seek(static_cast<long long>(momentMs), now);
}

namespace {

// The watching's own keys on the page (KeyboardEvent.key); p and r come as the game's controls.
struct KeyMove {
    const char* key;
    WatchingKey move;
};
constexpr KeyMove kWatchingKeys[] = {
    {".", WatchingKey::StepOn},      {",", WatchingKey::StepBack}, {"ArrowRight", WatchingKey::SkipOn},
    {"ArrowLeft", WatchingKey::SkipBack}, {"Home", WatchingKey::ToStart}, {"End", WatchingKey::ToEnd},
    {"+", WatchingKey::Faster},      {"-", WatchingKey::Slower},
};

}  // namespace

bool watchKey(const char* key) {
    if (doing != Doing::Watching) return false;
    for (const KeyMove& k : kWatchingKeys) {
        if (std::strcmp(k.key, key) != 0) continue;
        watching.press(k.move, pageNowMs());
        return true;
    }
    return false;
}

bool startPlaying() {
    offerWatching();
    if (openedByLink(kReplayLinkPrefix, kGameLinkPrefix)) {
        doing = Doing::Waiting;
        return false;
    }
    windowGame.recorder.startRecording();
    return true;
}

// Every event that has come due; then, unless a frame of the game showed it, the picture of the
// game as it stands, drawn only when it changed (or the canvas lost it), as the player's frames
// are. A frame that removed full rows showed them going; the player's next frame, which changed
// nothing and so is not in the recording, showed the field without them: so does the next
// animation frame here.
bool runPageFrame() {
    if (doing == Doing::Playing) {
        windowGame.recorder.runRecordedFrame(drawGameFrame);
        return true;
    }
    if (doing != Doing::Watching) return false;
    framePlayed = false;
    const long long now = pageNowMs();
    if (watching.catchUp(now, showWatchedFrame) || !framePlayed) {
        drawGamePicture(watching.game().state(), watching.game().piece());
    }
    // A paused moment is told exactly, as a link made then carries it.
    const std::string line = watching.line(now);
    const long long moment = watching.momentMs(now);
    if (line != shownLine || watching.paused() != shownPaused || (shownPaused && moment != shownMomentMs)) {
        shownLine = line;
        shownPaused = watching.paused();
        shownMomentMs = moment;
        showWatchingLine(line.c_str(), static_cast<double>(moment), static_cast<double>(watching.lengthMs()),
                         shownPaused);
    }
    return false;
}

void giveControl(Control control) {
    if (doing == Doing::Playing) {
        windowGame.recorder.takeControl(control);
    } else if (control == Control::Pause) {
        watching.press(WatchingKey::Pause, pageNowMs());
    } else if (control == Control::Resume) {
        watching.press(WatchingKey::Resume, pageNowMs());
    }
}

const GameState& shownGame() { return watchedYet ? watching.game().state() : windowGame.state; }

const Piece& shownPiece() { return watchedYet ? watching.game().piece() : windowGame.piece; }
