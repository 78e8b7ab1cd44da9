#!/usr/bin/env bash
# The Windows build beside the Linux game: file sizes, and the time from start to a mapped
# window and the peak resident memory under Wine, as medians over interleaved launches of both
# on one virtual display. Wine runs warm, as on a desktop where Windows is already up: its
# prefix is made first and kept running through the runs (a first start builds the prefix,
# 10-20 s, and is not what a player waits for).
# Usage: bench/windows.sh [BUILD_DIR] [BUILD_WIN]   env: RUNS (7), HOLD_SECONDS (3)
# Needs a display (xvfb-run -a bench/windows.sh), the Linux build with launch_probe
# (bench/run.sh builds one) and the Windows build (scripts/windows).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
win=$(cd "${2:-$root/build-win}" && pwd)
runs=${RUNS:-7}
hold=${HOLD_SECONDS:-3}
probe=$build/bench/launch_probe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
trap '"$root/tests/windows/wine_prefix.sh" stop; rm -rf "$work"' EXIT
"$root/tests/windows/wine_prefix.sh" start
cd "$work"  # both games read and may write score.dat here

names=(linux windows)
declare -A cmd=([linux]="$build/tumbrix" [windows]="wine $win/tumbrix.exe")

# shellcheck source=bench/lib.sh
source "$root/bench/lib.sh"
probe_once() {
  # shellcheck disable=SC2086
  "$probe" "$hold" ${cmd[$1]} 2>/dev/null || { echo "windows.sh: $1 never showed a window" >&2; return 1; }
}

probe_once windows > /dev/null  # Wine's desktop process starts with the first window
for ((i = 1; i <= runs; i++)); do
  for name in "${names[@]}"; do probe_once "$name" >> "$work/$name.txt"; done
done

strip -o "$work/tumbrix.stripped" "$build/tumbrix"
size() { stat -c %s "$1"; }
echo
echo "sizes (bytes)"
printf '  %-44s %10s\n' "tumbrix.exe (static, stripped)" "$(size "$win/tumbrix.exe")" \
  "tumbrix-$version-windows-x86_64.zip" "$(size "$win/tumbrix-$version-windows-x86_64.zip")" \
  "tumbrix-$version-setup.exe" "$(size "$win/tumbrix-$version-setup.exe")" \
  "Linux tumbrix (stripped, shared libraries)" "$(size "$work/tumbrix.stripped")"
echo
printf '%-10s %14s %16s   (medians of %d interleaved runs)\n' program "ms to window" "peak RSS (MB)" "$runs"
for name in "${names[@]}"; do
  map=$(field map_ms < "$work/$name.txt" | median)
  hwm=$(field hwm_kb < "$work/$name.txt" | median | awk '{printf "%.1f", $1/1024}')
  printf '%-10s %14s %16s\n' "$name" "$map" "$hwm"
done
