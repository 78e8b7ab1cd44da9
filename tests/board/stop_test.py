"""The real tumbrix-board stopped while requests are under way, and full of other clients'
connections: what has begun to arrive is finished and answered, new connections are refused, a
stop never hangs, and idle or slow connections give way to a new player."""
import json
import os
import select
import shutil
import signal
import socket
import tempfile
import threading
import time
import unittest

from board_server import Board, OnSqliteFile, daily_game, raw_exchange, today


def read_answer(s):
    """Everything the board says on `s` until it closes the connection."""
    answer = b""
    while True:
        part = s.recv(65536)
        if not part:
            return answer
        answer += part


def wait_for_line(board, text, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if any(text in line for line in board.log):
            return True
        time.sleep(0.05)
    return False


class Stops(OnSqliteFile):
    def test_a_game_half_sent_at_the_stop_is_finished_and_answered(self):
        board = self.board()
        game = daily_game(today(), 30)
        head = b"POST /api/games?name=Ada HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(game)
        sending = socket.create_connection(("127.0.0.1", board.port), timeout=20)
        sending.sendall(head + game[:len(game) // 2])
        # A kept-alive connection between requests is closed at the stop.
        idle = socket.create_connection(("127.0.0.1", board.port), timeout=20)
        idle.sendall(b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n")
        self.assertTrue(idle.recv(65536).startswith(b"HTTP/1.1 200 "))
        # What has arrived so far is read before the signal.
        self.assertTrue(wait_for_line(board, "listening on"))
        time.sleep(0.2)
        board.process.send_signal(signal.SIGTERM)
        self.assertTrue(wait_for_line(board, "tumbrix-board: stopping"))
        self.assertEqual(read_answer(idle), b"")
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", board.port), timeout=5)
        sending.sendall(game[len(game) // 2:])
        answer = read_answer(sending)
        head, _, body = answer.partition(b"\r\n\r\n")
        self.assertTrue(head.startswith(b"HTTP/1.1 201 "), answer[:300])
        self.assertIn(b"Connection: close", head)
        self.assertEqual(json.loads(body)["name"], "Ada")
        self.assertEqual(board.process.wait(30), 0)
        self.assertTrue(any("POST /api/games 201" in line for line in board.log), board.log)
        # The game is kept: the next board has it.
        again = self.board()
        self.assertEqual(again.day(today())["games"][0]["name"], "Ada")

    def test_a_stop_among_clients_coming_and_going_never_hangs(self):
        # Connections end on their own while the stop lets go of them: 16 boards in a row.
        request = b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"
        for round_ in range(16):
            board = self.board()
            going = threading.Event()

            def client():
                while not going.is_set():
                    try:
                        with socket.create_connection(("127.0.0.1", board.port), timeout=5) as s:
                            s.sendall(request)
                            s.recv(10)
                    except OSError:
                        return

            clients = [threading.Thread(target=client) for _ in range(8)]
            for c in clients:
                c.start()
            time.sleep(0.3)
            board.process.send_signal(signal.SIGTERM)
            try:
                self.assertEqual(board.process.wait(30), 0, "round %d" % round_)
            finally:
                going.set()
                for c in clients:
                    c.join(10)
            # A stop cuts nothing, and nothing is logged as the client's fault.
            self.assertFalse([line for line in board.log if " 400 " in line or " 408 " in line], board.log)


class Caps(unittest.TestCase):
    """A board allowed 200 files, so 136 connections fill it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-board-")
        self.board = Board("sqlite:" + os.path.join(self.dir, "board.sqlite"), "--page", self.dir,
                           limit_files=200)

    def tearDown(self):
        self.board.stop(signal.SIGKILL)
        shutil.rmtree(self.dir)

    def fill(self, first_bytes, heard=b""):
        """136 connections from four addresses, each having sent `first_bytes` and, one after the
        other, heard `heard` back: what the board says once it has read them."""
        held = []
        for i in range(136):
            s = socket.create_connection(("127.0.0.1", self.board.port), source_address=("127.0.0.%d" % (2 + i % 4), 0),
                                         timeout=20)
            if first_bytes:
                s.sendall(first_bytes)
            said = b""
            while len(said) < len(heard):
                part = s.recv(len(heard) - len(said))
                self.assertTrue(part, (i, said))
                said += part
            self.assertEqual(said, heard)
            held.append(s)
        return held

    def check_a_new_player_is_served(self, held, told):
        day = b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
        answer = raw_exchange(self.board.port, day, source="127.0.0.9")
        self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), (answer[:200], self.board.log[-20:]))
        # One of those that waited longest gave way, and was told `told`: the board reads two
        # connections at once, so the first few to arrive may be stamped in either order.
        ready, _, _ = select.select(held, [], [], 5)
        self.assertEqual(len(ready), 1, [held.index(s) for s in ready])
        self.assertLess(held.index(ready[0]), 4)
        self.assertEqual(read_answer(ready[0])[:len(told)], told)
        for s in held:
            s.close()

    def test_idle_connections_give_way(self):
        kept = b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"
        held = self.fill(None)
        for s in held:  # each asked once, then kept alive and idle
            s.sendall(kept)
            self.assertTrue(s.recv(65536).startswith(b"HTTP/1.1 200 "))
        self.check_a_new_player_is_served(held, b"")

    def test_slow_requests_give_way(self):
        # Each sends a game's header and waits to be asked for the body, which never comes: the
        # board has read every one of them, in order, before the new player arrives.
        held = self.fill(b"POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                         b"Content-Length: 100\r\nExpect: 100-continue\r\n\r\n", b"HTTP/1.1 100 Continue\r\n\r\n")
        self.check_a_new_player_is_served(held, b"HTTP/1.1 503 ")


if __name__ == "__main__":
    unittest.main()
