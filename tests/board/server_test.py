"""The real tumbrix-board over HTTP on a real SQLite file: its command line, the interface's
table, the open days with its clock pinned, hostile requests, a clean stop and a SIGKILL under
load that loses nothing answered 201."""
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from board_server import BOARD, Board, daily_game, kill_under_load, today


class CommandLine(unittest.TestCase):
    def test_help_version_and_a_bad_option(self):
        help_run = subprocess.run([BOARD, "--help"], capture_output=True, text=True)
        self.assertEqual(help_run.returncode, 0)
        self.assertTrue(help_run.stdout.startswith("usage: tumbrix-board"))
        version = subprocess.run([BOARD, "--version"], capture_output=True, text=True)
        self.assertRegex(version.stdout, r"^tumbrix-board \d+\.\d+\.\d+\n$")
        for args, line in [(["--bogus"], "tumbrix-board: unknown option: --bogus"),
                           (["--rate"], "tumbrix-board: --rate needs a value"),
                           (["--listen", "nowhere"], "tumbrix-board: bad value for --listen: nowhere")]:
            bad = subprocess.run([BOARD, *args], capture_output=True, text=True)
            self.assertEqual(bad.returncode, 2, args)
            self.assertEqual(bad.stderr.splitlines()[0], line)
            self.assertIn("usage: tumbrix-board", bad.stderr)

    def test_a_database_it_cannot_open_is_one_line(self):
        run = subprocess.run([BOARD, "--db", "sqlite:/nonexistent/dir/board.sqlite"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)


class OnSqlite(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-board-")
        with open(os.path.join(self.dir, "tumbrix.html"), "w") as page:
            page.write("<!doctype html><title>Tumbrix</title>")
        self.db = "sqlite:" + os.path.join(self.dir, "board.sqlite")
        self.boards = []

    def tearDown(self):
        for board in self.boards:
            board.stop(signal.SIGKILL)
        shutil.rmtree(self.dir)

    def board(self, *args, **kw):
        board = Board(self.db, "--page", self.dir, *args, **kw)
        self.boards.append(board)
        return board

    def test_the_interface(self):
        board = self.board("--rate", "5")  # the 413 is refused before it counts
        game = daily_game(today(), 30)
        status, entry = board.send(game, "Ada%20%3Cb%3E")
        self.assertEqual(status, 201, entry)
        self.assertEqual(sorted(entry), ["day", "id", "level", "lines", "name", "rank", "score"])
        self.assertEqual((entry["day"], entry["name"], entry["rank"]), (today(), "Ada <b>", 1))
        self.assertEqual(board.send(game, "Bob"), (200, entry))
        status, kind, text = board.request("GET", "/api/games/" + entry["id"])
        self.assertEqual((status, kind, text), (200, "text/plain; charset=utf-8", game))
        self.assertEqual(board.day(today())["games"][0]["score"], entry["score"])
        cases = [
            ("POST", "/api/games?name=Ada", b"x" * (1024 * 1024 + 1), 413, "the recording is over 1 MB"),
            ("POST", "/api/games?name=Ada", b"GIF89a", 400, "not a recording: not a Tumbrix recording"),
            ("POST", "/api/games?name=" + "x" * 25, game, 400, "a name is 1 to 24 characters"),
            ("POST", "/api/games?name=Ada", game.replace(b"recording 2\n", b"recording 2\n", 1)[:-40], 400, None),
            ("GET", "/api/games/0123456789abcdef", None, 404, "no such game"),
            ("GET", "/api/days/14-03-2026", None, 404, "no such day: write it YYYY-MM-DD"),
            ("POST", "/api/games?name=Ada", game, 429, "too many games sent from here in a minute: wait a little"),
        ]
        for method, path, body, want, error in cases:
            status, kind, answer = board.request(method, path, body)
            self.assertEqual((status, kind), (want, "application/json"), path)
            if error:
                self.assertEqual(json.loads(answer), {"error": error})
        status, kind, page = board.request("GET", "/")
        self.assertEqual((status, page), (200, b"<!doctype html><title>Tumbrix</title>"))
        status, kind, html = board.request("GET", "/board")
        self.assertEqual(status, 200)
        self.assertIn(b"Ada &lt;b&gt;</a>", html)
        # One line per request, the refusal's reason on it.
        board.stop()
        self.assertTrue(any("POST /api/games 429" in line and "wait a little" in line for line in board.log))

    def test_a_day_is_open_until_the_end_of_the_next(self):
        board = self.board(clock="2026-03-14 15:20:00")
        for day, status, error in [("2026-03-14", 201, None), ("2026-03-13", 201, None),
                                   ("2026-03-12", 422, "the day 2026-03-12 is closed"),
                                   ("2026-03-15", 422, "the day 2026-03-15 is not open yet")]:
            got, answer = board.send(daily_game(day, 10))
            self.assertEqual(got, status, (day, answer))
            if error:
                self.assertEqual(answer, {"error": error})
        status, _, html = board.request("GET", "/board")
        self.assertIn(b"<h1>Tumbrix board 2026-03-14</h1>", html)

    def test_slow_and_half_sent_requests_are_cut_while_others_are_served(self):
        board = self.board()
        stalled = []
        # Requests that trickle in: a header a byte at a time, and a body that never comes.
        for _ in range(10):
            s = socket.create_connection(("127.0.0.1", board.port))
            s.sendall(b"POST /api/games?name=Ada HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nabc")
            stalled.append(s)
        trickle = socket.create_connection(("127.0.0.1", board.port))
        started = time.monotonic()
        answered = []

        def others():
            for _ in range(20):
                t = time.monotonic()
                status, _, _ = board.request("GET", "/api/days/" + today())
                answered.append((status, time.monotonic() - t))

        served = threading.Thread(target=others)
        served.start()
        closed = False
        for byte in b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\n" + b"X-Slow: " + b"a" * 100:
            try:
                trickle.sendall(bytes([byte]))
                if trickle.recv(1, socket.MSG_DONTWAIT) == b"":
                    closed = True
                    break
            except BlockingIOError:
                pass
            except OSError:
                closed = True
                break
            time.sleep(0.2)
        served.join()
        self.assertTrue(closed, "a trickling request was never cut off")
        self.assertLess(time.monotonic() - started, 15)
        self.assertEqual([s for s, _ in answered], [200] * 20)
        self.assertLess(max(t for _, t in answered), 2.0)
        for s in stalled:
            s.settimeout(15)
            answer = s.recv(4096)
            self.assertTrue(answer == b"" or answer.startswith(b"HTTP/1.1 400"), answer)
            s.close()
        trickle.close()

    def test_sigterm_ends_it_cleanly(self):
        board = self.board()
        self.assertEqual(board.send(daily_game(today(), 10, 7))[0], 201)
        self.assertEqual(board.stop(signal.SIGTERM), 0)
        self.assertEqual(board.log[-1], "tumbrix-board: stopped\n")

    def test_nothing_answered_201_is_lost_to_sigkill(self):
        accepted, lost = kill_under_load(lambda: self.board("--rate", "1000000"))
        self.assertGreaterEqual(len(accepted), 150)
        self.assertEqual(lost, [])


if __name__ == "__main__":
    unittest.main()
