#!/usr/bin/env bash
# Runs a command beside two copies of a storm program on the display, then shows what they did;
# exits with the command's status. The storms: xopen_storm, which keeps the display busy turning
# new clients away, and window_storm, which covers and uncovers the top left of the screen.
#   beside_storm.sh STORM COMMAND [ARGS...]
set -uo pipefail
storm="$1"
shift
counts="$(mktemp -d)"
"$storm" >"$counts/first" &
first=$!
"$storm" >"$counts/second" &
second=$!
"$@"
status=$?
kill "$first" "$second"
wait "$first" "$second"
cat "$counts/first" "$counts/second"
rm -rf "$counts"
exit "$status"
