#!/usr/bin/env python3
"""The board under slow clients: a real tumbrix-board with N connections open that trickle a byte a
second (half a header, half a body they never finish, from 40 loopback addresses), a fresh client's
answer time while they are open, and how many the board holds as their deadline comes.

    bench/board_slow.py [BUILD_DIR] [CONNECTIONS]     (default build, 1000)
"""
import os
import resource
import statistics
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
os.environ.setdefault("TUMBRIX_BOARD", os.path.join(build, "board", "tumbrix-board"))
os.environ.setdefault("TUMBRIX_DAILY_GAME", os.path.join(build, "tests", "board", "daily_game"))
sys.path.insert(0, os.path.join(root, "tests", "board"))
from board_server import Board, slow_connections, today, wait_until_closed  # noqa: E402

_, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
work = tempfile.mkdtemp(prefix="tumbrix-slow-")
board = Board("sqlite:" + os.path.join(work, "board.sqlite"), "--page", work)


def answer_times(n):
    times = []
    for _ in range(n):
        t = time.monotonic()
        status, _, _ = board.request("GET", "/api/days/" + today(), timeout=60)
        assert status == 200, status
        times.append((time.monotonic() - t) * 1000)
    return times


quiet = answer_times(20)
opened = time.monotonic()
slow, stop = slow_connections(board.port, count)
opening_ms = (time.monotonic() - opened) * 1000
loaded = answer_times(20)
held = []
open_ = wait_until_closed(slow, 60, lambda left: held.append((time.monotonic() - opened, left)))
stop.set()
board.stop()
print("slow connections: %d opened in %.0f ms, trickling a byte a second" % (count, opening_ms))
print("fresh client, board quiet:     median %.1f ms, max %.1f ms (20 GETs)" % (statistics.median(quiet), max(quiet)))
print("fresh client, %4d slow open:   median %.1f ms, max %.1f ms (20 GETs)" % (count, statistics.median(loaded), max(loaded)))
for mark in (5, 9, 10, 11, 12):
    left = [n for t, n in held if t <= mark]
    print("held after %2d s: %d" % (mark, left[-1] if left else count))
print("all cut after %.1f s" % held[-1][0] if not open_ else "%d still open after 60 s" % len(open_))
