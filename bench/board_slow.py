#!/usr/bin/env python3
"""The board under slow clients: a real tumbrix-board with N connections open that trickle a byte a
second (half a header, half a body they never finish, from 40 loopback addresses), a fresh client's
answer time while they are open, and how many the board holds as their deadline comes.

    bench/board_slow.py [BUILD_DIR] [CONNECTIONS]     (default build, 1000)
"""
import os
import resource
import select
import socket
import statistics
import sys
import tempfile
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
os.environ.setdefault("TUMBRIX_BOARD", os.path.join(build, "board", "tumbrix-board"))
os.environ.setdefault("TUMBRIX_DAILY_GAME", os.path.join(build, "tests", "board", "daily_game"))
sys.path.insert(0, os.path.join(root, "tests", "board"))
from board_server import Board, today  # noqa: E402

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
slow = []
opened = time.monotonic()
for i in range(count):
    s = socket.create_connection(("127.0.0.1", board.port), source_address=("127.0.0.%d" % (2 + i % 40), 0))
    s.sendall(b"POST /api/games?name=Ada HTTP/1.1\r\nContent-Length: 1000\r\n\r\nabc" if i % 2 else b"GET /board HTTP/1.1\r\nX-Slow: ")
    slow.append(s)
opening_ms = (time.monotonic() - opened) * 1000
stop = threading.Event()


def trickle():
    while not stop.wait(1):
        for s in slow:
            try:
                s.send(b"a", socket.MSG_DONTWAIT)
            except OSError:
                pass


threading.Thread(target=trickle, daemon=True).start()
loaded = answer_times(20)
held = []
open_ = set(slow)
while open_ and time.monotonic() - opened < 60:
    ready, _, _ = select.select(list(open_), [], [], 0.5)
    for s in ready:
        try:
            if s.recv(4096) == b"":
                open_.discard(s)
        except OSError:
            open_.discard(s)
    held.append((time.monotonic() - opened, len(open_)))
stop.set()
board.stop()
print("slow connections: %d opened in %.0f ms, trickling a byte a second" % (count, opening_ms))
print("fresh client, board quiet:     median %.1f ms, max %.1f ms (20 GETs)" % (statistics.median(quiet), max(quiet)))
print("fresh client, %4d slow open:   median %.1f ms, max %.1f ms (20 GETs)" % (count, statistics.median(loaded), max(loaded)))
for mark in (5, 9, 10, 11, 12):
    left = [n for t, n in held if t <= mark]
    print("held after %2d s: %d" % (mark, left[-1] if left else count))
print("all cut after %.1f s" % held[-1][0] if not open_ else "%d still open after 60 s" % len(open_))
