# What the benchmark scripts share for the figures of launch_probe: sourced, not run.
# shellcheck shell=bash

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
# The value of NAME=value in each line of launch_probe's output.
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
# a / b to three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

# The instructions a program runs from exec to XMapWindow, which do not jitter as times do:
# callgrind dumps them on entry to XMapWindow, then the program is stopped. Leading VAR=value
# words go into its environment.
# Usage: instructions_to_map WORK_DIR NAME [VAR=value...] PROGRAM [ARGS...]
instructions_to_map() {
  local work=$1 name=$2 pid vars=()
  shift 2
  while [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  rm -f "$work/$name.cg"*
  env "${vars[@]}" LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" \
    --dump-before=XMapWindow "$@" > "$work/$name.vg" 2>&1 &
  pid=$!
  for ((t = 0; t < 600; t++)); do
    grep -qs '^totals:' "$work/$name.cg.1" && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.2
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  sed -n 's/^totals: //p' "$work/$name.cg.1"
}
