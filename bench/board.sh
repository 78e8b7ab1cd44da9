#!/usr/bin/env bash
# The board as its day grows, on SQLite and on a PostgreSQL server started in a temporary folder
# (one board, then two on the same database): ten-minute daily games from many clients at once on
# an empty day, then on a day filled with FILL games through the store (PG_FILL on PostgreSQL)
# (bench/board_bench.cpp). PostgreSQL gets a gigabyte of shared buffers, as an operator gives a
# server with memory to spare: its default 128 MB holds a tenth of a full day's games.
#
#   bench/board.sh [BUILD_DIR] [CLIENTS] [SECONDS] [FILL] [PG_FILL]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}" clients="${2:-256}" seconds="${3:-10}" fill="${4:-1000000}" pgfill="${5:-1000000}"
cmake --build "$build" -j2 --target tumbrix-board board_bench >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-board-bench.XXXXXX")"
pg=/usr/lib/postgresql/15/bin
as=()
if [ "$(id -u)" -eq 0 ]; then chown postgres "$scratch"; as=(runuser -u postgres --); fi
trap '"${as[@]}" "$pg/pg_ctl" -D "$scratch/data" -m fast -w stop >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
# Each client holds a connection, and each board a thread per connection.
ulimit -n "$(ulimit -Hn)"

echo "== SQLite (WAL, synchronous=FULL)"
"$build/bench/board_bench" "$build/board/tumbrix-board" "sqlite:$scratch/board.sqlite" "$clients" "$seconds" "$fill" 1
rm -f "$scratch"/board.sqlite*
if [ -x "$pg/initdb" ]; then
  echo "== PostgreSQL 15 (fsync on)"
  "${as[@]}" "$pg/initdb" -D "$scratch/data" -U board --auth=trust -E UTF8 >/dev/null
  "${as[@]}" "$pg/pg_ctl" -D "$scratch/data" -o "-p 54329 -k $scratch -c listen_addresses=127.0.0.1 -c max_connections=200 -c shared_buffers=1GB" \
    -l "$scratch/log" -w start >/dev/null
  "$build/bench/board_bench" "$build/board/tumbrix-board" "postgresql://board@127.0.0.1:54329/postgres" \
    "$clients" "$seconds" "$pgfill" 2
fi
