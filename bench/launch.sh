#!/usr/bin/env bash
# The time from start to a mapped window, the game against a bare GLUT window (floor_bare) in the
# same run: each program launched in turn through launch_probe, RUNS times, medians, and each
# median against the bare window's. Other builds of the game may be named to stand beside it (an
# earlier commit's, to compare). Peak memory is printed too, read once the game has loaded SDL2
# for its pads. A benchmark: it prints figures and fails nothing. Needs a display (xvfb-run -a).
# Then the instructions each runs from exec to XMapWindow (callgrind), which do not jitter.
# Usage: bench/launch.sh [BUILD_DIR] [NAME="PROGRAM [ARGS]" ...]   (e.g. win="wine tumbrix.exe")
# env: RUNS (11), HOLD_SECONDS (2), COUNT_STARTUP (1; 0 leaves the instructions out)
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

# Each turn starts one program further on, so that each follows every other equally often: a
# program's launch is slower right after a heavier one has ended, while the X server still
# tidies up after it.
count=${#names[@]}
for ((i = 0; i < runs; i++)); do
  for ((j = 0; j < count; j++)); do
    name=${names[$(((i + j) % count))]}
    # shellcheck disable=SC2086
    "$probe" "$hold" ${cmd[$name]} >> "$work/$name.txt" ||
      echo "launch.sh: $name never showed a window" >&2
  done
done

# Each launch against the bare window's of the same turn, too: the load beside the run moves
# between turns more than within one.
field map_ms < "$work/floor_bare.txt" > "$work/bare_ms"
bare=$(median < "$work/bare_ms")
printf '\n%-12s %14s %12s %14s %16s   (medians of %d launches each, in turn)\n' \
  program "ms to window" "x floor_bare" "x, per turn" "peak RSS (MB)" "$runs"
for name in "${names[@]}"; do
  field map_ms < "$work/$name.txt" > "$work/${name}_ms"
  ms=$(median < "$work/${name}_ms")
  per_turn=$(paste "$work/${name}_ms" "$work/bare_ms" | awk '$2 > 0 {print $1 / $2}' | median)
  mb=$(field hwm_kb < "$work/$name.txt" | median | awk '{printf "%.1f", $1 / 1024}')
  printf '%-12s %14s %12s %14.3f %16s\n' "$name" "$ms" "$(ratio "$ms" "$bare")" "$per_turn" "$mb"
done
if [[ ${COUNT_STARTUP:-1} == 1 ]]; then
  echo
  # shellcheck disable=SC2086
  bare_ir=$(instructions_to_map "$work" floor_bare ${cmd[floor_bare]})
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    ir=$(instructions_to_map "$work" "$name" ${cmd[$name]})
    printf '%-12s %12s instructions to XMapWindow, x floor_bare %s\n' "$name" "$ir" "$(ratio "$ir" "$bare_ir")"
  done
fi
echo "INFO  time to a mapped window against a bare GLUT window; aim about 1.06 (wall clock: other load moves it)"
