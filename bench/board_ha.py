#!/usr/bin/env python3
"""Games a second sent by the same clients to one board on one PostgreSQL, and through nginx to two
boards on a pg_auto_failover pair (synchronous replication); then, under that load, the longest
pause of acknowledgements at a switchover and at a primary killed outright. The pair, nginx and
the load are those of tests/board/failover_test.py.

    bench/board_ha.py [BUILD_DIR] [SECONDS] [CLIENTS]    (default: build, 20, 8)
"""
import os
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
clients = int(sys.argv[3]) if len(sys.argv) > 3 else 8
os.environ.setdefault("TUMBRIX_BOARD", os.path.join(build, "board", "tumbrix-board"))
os.environ.setdefault("TUMBRIX_DAILY_GAME", os.path.join(build, "tests", "board", "daily_game"))
sys.path.insert(0, os.path.join(root, "tests", "board"))

from board_server import Board, Postgres, free_port  # noqa: E402
from failover_test import Balancer, Load  # noqa: E402
from pg_pair import Formation  # noqa: E402


class Straight:
    """One board asked directly, as Load asks nginx."""

    def __init__(self, board):
        self.board = board

    def request(self, method, path, body=None):
        status, _, answer = self.board.request(method, path, body, 60)
        return status, answer


def games_a_second(load):
    load.wait_for(clients * 5)  # warmed up
    with load.lock:
        before = len(load.acknowledged)
    time.sleep(seconds)
    with load.lock:
        return (len(load.acknowledged) - before) / seconds


def one_board():
    pg = Postgres()
    board = Board(pg.url, "--rate", "1000000")
    load = Load(Straight(board), clients)
    try:
        return games_a_second(load)
    finally:
        load.stop()
        board.stop()
        pg.stop()


def the_pair():
    pair = Formation()
    ports = [free_port(), free_port()]
    boards = [Board(pair.url, "--read-db", pair.read_url, "--rate", "1000000", "--trust-proxy", "127.0.0.1",
                    port=port) for port in ports]
    balancer = Balancer(ports)
    load = Load(balancer, clients)
    try:
        rate = games_a_second(load)
        pauses = []
        for fault in (pair.switchover, lambda: pair.kill(pair.primary())):
            began = time.monotonic()
            fault()
            load.wait_for(clients * 5)
            pauses.append(load.longest_pause(began, time.monotonic()))
        return rate, pauses
    finally:
        load.stop()
        for board in boards:
            board.stop()
        balancer.stop()
        pair.stop()


if __name__ == "__main__":
    alone = one_board()
    rate, (switchover, lost) = the_pair()
    print("%d clients, %g s: one board on one PostgreSQL %.0f games/s; two boards through nginx on the pair"
          " %.0f games/s; longest pause of writes: switchover %.1f s, primary killed %.1f s"
          % (clients, seconds, alone, rate, switchover, lost))
