#!/usr/bin/env bash
# Runs a command beside two copies of xopen_storm, which keep the display busy turning new
# clients away, then shows how many opens they saw refused; exits with the command's status.
#   beside_storm.sh XOPEN_STORM COMMAND [ARGS...]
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
