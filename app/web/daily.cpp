// Today's game in the page: opened as tumbrix.html#daily, its best kept in the page's storage,
// its day beside the canvas, and what the page asks about days: the day of a watched game,
// today's, and the line and game a player shares after a daily game over.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/web/shell.h"
#include "game/daily.h"
#include "app/window_game.h"
#include "game/daily_kept.h"
#include "game/kept_texts.h"
#include "game/recorder.h"
#include "game/recording.h"
#include "game/state.h"

namespace {

EM_JS(int, openedForToday, (), {
    return location.hash === "#daily" ? 1 : 0;
});

// The day beside the canvas, and the page's class that shows what goes with a daily game. The
// program starts before the page around the canvas is there: the day is written once it is.
EM_JS(void, showDay, (const char* day), {
    document.documentElement.classList.add("daily");
    var text = "Today's game: " + UTF8ToString(day);
    function show() { document.getElementById("day").textContent = text; }
    if (document.getElementById("day")) show(); else document.addEventListener("DOMContentLoaded", show);
});

EM_JS(void, showShareOffer, (int shown), {
    document.documentElement.classList.toggle("daily-over", shown !== 0);
});

// Module.today(), Module.dayOfGame() (the day of the game played or watched; "" for a free
// game), Module.shareLine() and Module.finishedGame() (the recording of the game just over).
EM_JS(void, offerDays, (), {
    function text(pointer) {
        var said = UTF8ToString(pointer);
        _free(pointer);
        return said;
    }
    Module.today = function() { return text(_tumbrixToday()); };
    Module.dayOfGame = function() { return text(_tumbrixDayOfGame()); };
    Module.shareLine = function() { return text(_tumbrixShareLine()); };
    Module.finishedGame = function() { return text(_tumbrixFinishedGame()); };
});

char* copied(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

long long todayNow() { return dayOf(static_cast<long long>(std::floor(emscripten_date_now() / 1000))); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* tumbrixToday() { return copied(dayText(todayNow())); }

extern "C" EMSCRIPTEN_KEEPALIVE char* tumbrixDayOfGame() { return copied(shownGame().daily ? dayText(shownGame().day) : ""); }

extern "C" EMSCRIPTEN_KEEPALIVE char* tumbrixShareLine() {
    const GameState& game = windowGame.state;
    return copied("Tumbrix, the game of " + dayText(game.day) + ": score " + std::to_string(game.score) +
                  ", lines " + std::to_string(game.lines));
}

extern "C" EMSCRIPTEN_KEEPALIVE char* tumbrixFinishedGame() { return copied(writeRecording(windowGame.recorder.currentGameRecording())); }

void startTodaysGameIfAsked() {
    offerDays();
    if (!openedForToday()) return;
    const long long day = todayNow();
    startKeptDailyGame(day, platformKeptTexts(), windowGame.state, windowGame.piece);
    showDay(dayText(day).c_str());
}

void offerShare() {
    static bool offered = false;
    const bool over = windowGame.state.daily && windowGame.state.gameOver == 1;
    if (over == offered) return;
    offered = over;
    showShareOffer(over ? 1 : 0);
}
