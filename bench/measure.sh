#!/usr/bin/env bash
# Measures the running game from outside, beside the floor programs: the time from start to a
# mapped window and the peak resident memory, as medians over repeated interleaved runs; and,
# since start-up times jitter more than the margin, the instructions run until the window is
# mapped, counted by callgrind. Needs a display (run.sh wraps it in xvfb-run).
# Usage: bench/measure.sh [BUILD_DIR]   env: RUNS (7), HOLD_SECONDS (3), COUNT_STARTUP (1)
set -euo pipefail

# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:-build-h6}" && pwd)
runs=${RUNS:-7}
hold=${HOLD_SECONDS:-3}
probe=$build/bench/launch_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the game reads and may write score.dat in its working directory

# name and command line of every measured program
names=(game game_2x floor_bare floor_draw floor_start)
declare -A cmd=(
  [game]="$build/tumbrix"
  [game_2x]="$build/tumbrix"
  [floor_bare]="$build/bench/floor_bare"
  [floor_draw]="$build/bench/floor_draw"
  [floor_start]="$build/bench/floor_draw 0 4"
)

# what a program's environment adds: the game at 2x by the variable that overrides the screen's scale
declare -A envs=([game_2x]="TUMBRIX_SCALE=2")

# One launch. The game, the floor programs and the probe all ride out a busy display.
probe_once() {
  local name=$1
  # shellcheck disable=SC2086
  env ${envs[$name]-} "$probe" "$hold" ${cmd[$name]} || { echo "measure.sh: $name never showed a window" >&2; return 1; }
}


for ((i = 1; i <= runs; i++)); do
  for name in "${names[@]}"; do
    probe_once "$name" >> "$work/$name.txt"
  done
done

declare -A map_ms hwm_mb
printf '\n%-12s %14s %16s   (medians of %d runs)\n' program "ms to window" "peak RSS (MB)" "$runs"
for name in "${names[@]}"; do
  map_ms[$name]=$(field map_ms < "$work/$name.txt" | median)
  hwm_mb[$name]=$(field hwm_kb < "$work/$name.txt" | median | awk '{printf "%.1f", $1/1024}')
  printf '%-12s %14s %16s\n' "$name" "${map_ms[$name]}" "${hwm_mb[$name]}"
done

verdict() { awk -v r="$1" -v lo="$2" -v hi="$3" 'BEGIN {print (r >= lo && r <= hi) ? "PASS" : "FAIL"}'; }
mem_draw=$(ratio "${hwm_mb[game]}" "${hwm_mb[floor_draw]}")
mem_start=$(ratio "${hwm_mb[game]}" "${hwm_mb[floor_start]}")
map_bare=$(ratio "${map_ms[game]}" "${map_ms[floor_bare]}")
echo
echo "peak memory, game / floor_draw (200 cells, 5 lines):          $mem_draw"
echo "peak memory, game / floor_draw 0 4 (the picture at start):    $mem_start"
echo "time to window, game / floor_bare (wall clock, noisy):        $map_bare"
echo "time to window, game at 2x / game (wall clock, noisy):        $(ratio "${map_ms[game_2x]}" "${map_ms[game]}")"
echo "$(verdict "$mem_draw" 0 1.05)  peak memory at most 5 % above the drawing floor program"
echo "$(verdict "$mem_start" 0.95 1.05)  peak memory within 5 % of the floor drawing the same start picture"

count_to_map() {
  # shellcheck disable=SC2086
  instructions_to_map "$work" "$1" ${envs[$1]-} ${cmd[$1]}
}

if [[ ${COUNT_STARTUP:-1} == 1 ]]; then
  ir_game=$(count_to_map game)
  ir_game_2x=$(count_to_map game_2x)
  ir_bare=$(count_to_map floor_bare)
  ir_ratio=$(ratio "$ir_game" "$ir_bare")
  echo
  echo "instructions to window: game $ir_game, floor_bare $ir_bare, ratio $ir_ratio"
  echo "instructions to window at 2x: $ir_game_2x, $(ratio "$ir_game_2x" "$ir_game") times the game at 1x"
  echo "$(verdict "$ir_ratio" 0 1.10)  instructions to a mapped window at most 10 % above the bare window"
fi
echo "INFO  wall-clock time to a mapped window: game / bare $map_bare (jitter here exceeds 10 %; the instruction count above decides)"
