#!/usr/bin/env bash
# What the desktop game costs while nothing moves or little does: CPU seconds per second of the
# game and the X server together, and frames shown per second, in play (no key), paused and
# after a game over, and the time from a key to its picture, with no gamepad and with one
# connected and untouched (a virtual one, tests/support/virtual_pad.cpp); beside the loop that draws in
# every pass of GLUT's loop (literal_loop) and a window that draws only when exposed
# (floor_exposed). With a Windows build, the .exe under Wine too, its process, wineserver and
# the X server together.
# Usage: bench/idle.sh [BUILD_DIR] [BUILD_WIN]   (defaults build-bench, build-win)
# env: SECONDS_PER_STATE (10), PRESSES (20)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
win=${2:-$root/build-win}
seconds=${SECONDS_PER_STATE:-10}
presses=${PRESSES:-20}
work=$(mktemp -d)

# A display of our own, so that its server's CPU is known and nothing else draws on it. Xvfb
# picks a free number itself and writes it once it listens: two runs at once never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
cd "$work"  # the games read and may write score.dat here

probe() {  # name, states, program...   (env PAD_LIBRARY: preloaded too, a pad for the game)
  local name=$1 states=$2; shift 2
  rm -f "$work/frames" score.dat
  TUMBRIX_FRAME_COUNT="$work/frames" LD_PRELOAD="$build/libcount_frames.so${PAD_LIBRARY:+ $PAD_LIBRARY}" \
    "$build/bench/idle_probe" --xserver "$xvfb" --seconds "$seconds" --presses "$presses" \
    --states "$states" "$@" | sed "s/^/program=$name /" | tee -a "$work/figures.txt"
}

probe game play,paused,keys,over "$build/tumbrix"
PAD_LIBRARY="$build/libvirtual_pad.so" probe game_pad play,paused,keys,over "$build/tumbrix"
probe literal_loop play,paused,keys,over "$build/bench/literal_loop"
probe floor_exposed play --title floor_exposed "$build/bench/floor_exposed"

if [ -x "$win/tumbrix.exe" ] && command -v wine > /dev/null; then
  # A prefix of its own, warm: Wine's server and desktop process run before the measured start.
  export WINEPREFIX="$work/wine" WINEDEBUG=-all
  wineboot --init > /dev/null 2>&1
  rm -f score.dat
  "$build/bench/idle_probe" --xserver "$xvfb" --also wineserver --seconds "$seconds" \
    --presses "$presses" --states play,paused,keys wine "$win/tumbrix.exe" 2> /dev/null \
    | sed 's/^/program=windows /' | tee -a "$work/figures.txt" || echo "the Windows build showed no figures"
  wineserver -k || true
fi

figure() {  # program, state, field
  sed -n "s/^program=$1 state=$2 .*$3=\([0-9.na/-]*\).*/\1/p" "$work/figures.txt"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a / b}'; }
atMost() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit) ? "PASS" : "FAIL"}'; }

echo
printf '%-14s %-7s %16s %12s\n' program state "CPU s per s" "frames/s"
echo "(windows: the .exe under Wine, with wineserver; every line counts the X server too)"
for name in game game_pad literal_loop floor_exposed windows; do
  for state in play paused over; do
    cpu=$(figure "$name" "$state" cpu)
    [ -n "$cpu" ] && printf '%-14s %-7s %16s %12s\n' "$name" "$state" "$cpu" "$(figure "$name" "$state" frames_per_s)"
  done
done
game_key=$(figure game keys median_ms)
literal_key=$(figure literal_loop keys median_ms)
printf '\nkey to picture, median of %s presses: game %s ms, literal_loop %s ms, windows %s ms\n' \
  "$presses" "$game_key" "$literal_key" "$(figure windows keys median_ms)"

echo
{
for state in play paused over; do
  share=$(ratio "$(figure game "$state" cpu)" "$(figure literal_loop "$state" cpu)")
  limit=0.01
  [ "$state" = play ] && limit=0.03
  echo "$(atMost "$share" "$limit")  CPU $state, game / literal_loop: $share (at most $limit)"
done
for state in paused over; do
  share=$(ratio "$(figure game_pad "$state" cpu)" "$(figure literal_loop "$state" cpu)")
  echo "$(atMost "$share" 0.01)  CPU $state with a pad, game_pad / literal_loop: $share (at most 0.01)"
done
added=$(awk -v a="$(figure game_pad play cpu)" -v b="$(figure game play cpu)" 'BEGIN {printf "%.4f", a - b}')
echo "$(atMost "$added" 0.002)  CPU in play that a pad adds: $added s per s (at most 0.002)"
echo "$(atMost "$(figure game play frames_per_s)" 5)  frames per second in play at the first level: $(figure game play frames_per_s) (at most 5)"
for state in paused over; do
  echo "$(atMost "$(figure game "$state" frames_per_s)" 0.5)  frames per second $state: $(figure game "$state" frames_per_s) (at most one every two seconds)"
done
key_limit=$(awk -v l="$literal_key" 'BEGIN {v = 1.5 * l; printf "%.2f", (v > 4 ? v : 4)}')
echo "$(atMost "$game_key" "$key_limit")  key to picture: $game_key ms (at most $key_limit: 1.5 x literal_loop, or 4 ms)"
} | tee "$work/verdicts.txt"

! grep -q '^FAIL' "$work/verdicts.txt"
