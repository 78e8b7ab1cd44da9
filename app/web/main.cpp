// The browser's entry point: the canvas as the game's window, its keys and pads, its best-score
// store, and one frame per animation frame of the page, played or watched.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "app/web/field.h"
#include "app/web/shell.h"
#include "app/window_game.h"
#include "game/run_state.h"
#include "render/primitives.h"
#include "render/web/picture.h"

// The canvas's game, built before main runs as the desktop's is.
PlayedGame windowGame;

namespace {

// The game's clock, milliseconds since start on the page's own clock (Date.now), as the
// desktop's is GLUT's elapsed time.
double startMs;
int elapsedSinceStart() { return static_cast<int>(emscripten_date_now() - startMs); }

// Whether the browser knows WebGL at all: one with WebGL turned off may not even define its
// types, and asking it for a context would then fail with an error instead of a no.
EM_JS(int, browserHasWebGL, (), {
    return typeof WebGLRenderingContext !== "undefined" ? 1 : 0;
});

// The canvas's WebGL context, as plain as the desktop's window: no alpha, depth, stencil or
// antialiasing, and nothing kept between frames but what is drawn.
bool useCanvasContext() {
    if (!browserHasWebGL()) return false;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    return context > 0 &&
           emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

// A context can be lost (the browser's GPU process restarted, a phone took the memory back) and
// come back empty. Saying so on the loss asks the browser for it back; when it is back, the
// program and buffer are made anew and the next frame draws the picture again.
EM_BOOL onContextLost(int, const void*, void*) { return EM_TRUE; }
EM_BOOL onContextRestored(int, const void*, void*) {
    setGameGlState();
    return EM_TRUE;
}

// Gives the page Module.canvasResized(): the page sizes the canvas's pixels to the device pixels
// it covers, so that no engine scales the picture (some smooth a scaled WebGL canvas whatever
// the page's style asks), and the game draws over all of them.
// The page may have sized the canvas before the program started (its wasm comes on its own):
// the picture takes that size at once.
EM_JS(void, offerCanvasResize, (), {
    Module.canvasResized = function() {
        var canvas = document.getElementById("canvas");
        _tumbrixCanvasResized(canvas.width, canvas.height);
    };
    Module.canvasResized();
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tumbrixCanvasResized(int width, int height) {
    fitPictureToCanvas(width, height);
}

namespace {

// The page shows, in the game's place, why the game cannot run and what the player can do.
EM_JS(void, sayNoWebGL, (), {
    document.documentElement.classList.add("no-webgl");
});

// Tells the page that the program runs and has offered it its calls (Module.watch, ...): the
// page's own scripts may have run before, while the wasm was on its way.
EM_JS(void, sayStarted, (), {
    if (Module.started) Module.started();
});

// After each frame, the hook by which Emscripten's own main loop lets a page watch its frames.
EM_JS(void, frameDone, (), {
    if (Module.postMainLoop) Module.postMainLoop();
});

// Every animation frame runs the rules (the game's or the watched game's) and gathers the
// picture; only a changed one is drawn. The page's grid follows the shown game, either one.
EM_BOOL animationFrame(double, void*) {
    readPads();
    if (runPageFrame()) {
        nameRButton();
        offerShare();
        announceChanges();
    }
    mirrorField();
    frameDone();
    return EM_TRUE;
}

}  // namespace

int main() {
    startMs = emscripten_date_now();
    windowGame.state.elapsedTime = elapsedSinceStart;
    if (!useCanvasContext()) {
        std::puts("tumbrix: this browser gives the page no WebGL");
        sayNoWebGL();
        return 1;
    }
    listenToKeys();
    useBrowserBestScoreStore();
    startTodaysGameIfAsked();
    loadBestScore(windowGame.state);
    emptyPlayfield(windowGame.state);
    startPlaying();
    setGameGlState();
    offerCanvasResize();
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, false, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, false, onContextRestored);
    // Animation frames: one per display refresh, none while the page is hidden. The clock, not
    // the frame count, paces the game, as on the desktop. The browser shows the canvas when an
    // animation frame that drew returns: there is no buffer to swap.
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    sayStarted();
    return 0;
}
