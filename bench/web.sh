#!/usr/bin/env bash
# The browser build's figures (bench/README.md, "In a browser"): builds the page and the desktop
# game, then measures the page against a blank WebGL page (bench/blank.html) in the same run,
# and the desktop game beside them, under a virtual display with bench/web.mjs (which exits 1
# when a figure misses its target); then the first frame and CPU in each browser engine against
# the blank page in the same engine (bench/web_engines.mjs; Firefox and WebKit draw on displays
# of their own); then the ways the page can load its program, from disk, served and installed,
# each against the blank page in the same run (bench/web_first_frame.mjs).
# Usage: bench/web.sh [BUILD_DIR]   (default build-bench)   env: RUNS, PLAY_SECONDS, BEFORE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
"$root/scripts/web" --build
npm ci --prefix "$root/tests/web" --no-audit --no-fund >/dev/null
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTUMBRIX_TESTS=OFF -DTUMBRIX_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target tumbrix xopen_retry
build=$(cd "$build" && pwd)
# xdotool rides out a busy display like every X tool of the tests.
export TUMBRIX_PAGE="$root/build-web/tumbrix.html" TUMBRIX_BINARY="$build/tumbrix" \
  XOPEN_RETRY_LIBRARY="$build/libxopen_retry.so"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" node "$root/bench/web.mjs" || status=$?
node "$root/bench/web_engines.mjs"
xvfb-run -a node "$root/bench/web_first_frame.mjs"
exit "$status"
