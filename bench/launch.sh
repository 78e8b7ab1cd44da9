#!/usr/bin/env bash
# The time from start to a mapped window, the game against a bare GLUT window (floor_bare) in the
# same run: each program launched in turn through launch_probe, RUNS times, medians, and each
# median against the bare window's. Other builds of the game may be named to stand beside it (an
# earlier commit's, to compare). Peak memory is printed too, read once the game has loaded SDL2
# for its pads. A benchmark: it prints figures and fails nothing. Needs a display (xvfb-run -a).
# Usage: bench/launch.sh [BUILD_DIR] [NAME=BINARY ...]   env: RUNS (11), HOLD_SECONDS (2)
set -euo pipefail

# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:-build-bench}" && pwd)
shift || true
runs=${RUNS:-11}
hold=${HOLD_SECONDS:-2}
probe=$build/bench/launch_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the games read and may write score.dat in their working directory

names=(game floor_bare)
declare -A cmd=([game]="$build/tumbrix" [floor_bare]="$build/bench/floor_bare")
for other in "$@"; do
  names+=("${other%%=*}")
  cmd[${other%%=*}]=${other#*=}
done

for ((i = 1; i <= runs; i++)); do
  for name in "${names[@]}"; do
    "$probe" "$hold" "${cmd[$name]}" >> "$work/$name.txt" ||
      echo "launch.sh: $name never showed a window" >&2
  done
done

bare=$(field map_ms < "$work/floor_bare.txt" | median)
printf '\n%-12s %14s %12s %16s   (medians of %d launches each, in turn)\n' \
  program "ms to window" "x floor_bare" "peak RSS (MB)" "$runs"
for name in "${names[@]}"; do
  ms=$(field map_ms < "$work/$name.txt" | median)
  mb=$(field hwm_kb < "$work/$name.txt" | median | awk '{printf "%.1f", $1 / 1024}')
  printf '%-12s %14s %12s %16s\n' "$name" "$ms" "$(ratio "$ms" "$bare")" "$mb"
done
echo "INFO  time to a mapped window against a bare GLUT window; aim about 1.06 (wall clock: other load moves it)"
