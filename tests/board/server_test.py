"""The real tumbrix-board over HTTP on a real SQLite file: its command line, the interface's
table, the open days with its clock pinned, hostile requests, a clean stop and a SIGKILL under
load that loses nothing answered 201."""
import json
import os
import re
import resource
import signal
import socket
import subprocess
import threading
import time
import unittest

from board_server import (BOARD, Board, OnSqliteFile, daily_game, kill_under_load, raw_exchange, slow_connections, today,
                          wait_until_closed)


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


class OnSqlite(OnSqliteFile):
    def test_the_interface(self):
        board = self.board("--rate", "3")  # three games judged; the refusals before judging do not count
        game = daily_game(today(), 30)
        status, entry = board.send(game, "Ada%20%3Cb%3E")
        self.assertEqual(status, 201, entry)
        self.assertEqual(sorted(entry), ["day", "id", "level", "lines", "name", "of", "rank", "score"])
        self.assertEqual((entry["day"], entry["name"], entry["rank"], entry["of"]), (today(), "Ada <b>", 1, 1))
        self.assertEqual(board.send(game, "Bob"), (200, entry))
        status, kind, text = board.request("GET", "/api/games/" + entry["id"])
        # What is kept is the game's own events: the same play, sent again, and no longer.
        self.assertEqual((status, kind), (200, "text/plain; charset=utf-8"))
        self.assertLessEqual(len(text), len(game))
        self.assertEqual(self.board().send(text, "Cy"), (200, entry))
        self.assertEqual(board.day(today())["games"][0]["score"], entry["score"])
        cases = [
            ("POST", "/api/games?name=Ada", b"x" * (1024 * 1024 + 1), 413, "the recording is over 1 MB"),
            ("POST", "/api/games?name=Ada", b"GIF89a", 400, "not a recording: not a Tumbrix recording"),
            ("POST", "/api/games?name=" + "x" * 25, game, 400, "a name is 1 to 24 characters"),
            ("POST", "/api/games?name=Ada", game.replace(b"recording 2\n", b"recording 2\n", 1)[:-40], 400, None),
            ("GET", "/api/games/0123456789abcdef", None, 404, "no such game"),
            ("GET", "/api/days/14-03-2026", None, 404, "no such day: write it YYYY-MM-DD"),
            ("POST", "/api/games?name=Ada", game, 200, None),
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

    def test_a_key_claims_a_name_over_http(self):
        board = self.board("--rate", "100")
        key, other = "Bearer k1-0123456789abcdefghij", "Bearer k2-0123456789abcdefghij"
        sends = [  # in order, each meeting the claims of those before it
            (1, "Ada", key, 201, None),
            (2, "ada", None, 409, "the name is claimed: send the game with its player's key"),
            (3, "%20ADA", other, 409, "the name is claimed by another player's key"),
            (4, "Ada", "Bearer k1", 400, None),
            (5, "Ada", key, 201, None),
        ]
        for variant, name, authorization, want, error in sends:
            status, kind, answer = board.request("POST", "/api/games?name=" + name, daily_game(today(), 10, variant),
                                                 headers={"Authorization": authorization} if authorization else {})
            self.assertEqual(status, want, (variant, answer))
            if error:
                self.assertEqual(json.loads(answer), {"error": error})
        # Two keys in one request are no key.
        game = daily_game(today(), 10, 6)
        answer = raw_exchange(board.port, b"POST /api/games?name=Ada HTTP/1.1\r\nHost: b\r\nAuthorization: " +
                              key.encode() + b"\r\nAuthorization: " + key.encode() + b"\r\nContent-Length: " +
                              str(len(game)).encode() + b"\r\nConnection: close\r\n\r\n" + game)
        self.assertTrue(answer.startswith(b"HTTP/1.1 400 "), answer[:200])
        self.assertEqual([g["name"] for g in board.day(today())["games"]], ["Ada", "Ada"])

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

    def test_requests_out_of_bounds_are_refused_and_their_connection_closed(self):
        board = self.board()
        get = b"GET /api/days/" + today().encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"
        post = b"POST /api/games?name=Ada HTTP/1.1\r\nHost: x\r\n"
        chunk = b"10000\r\n" + b"x" * 0x10000 + b"\r\n"
        cases = [
            ("two lengths", post + b"Content-Length: 0\r\nContent-Length: %d\r\n\r\n" % len(get) + get, 400, None),
            ("a length beside chunks", post + b"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + get,
             400, None),
            ("a header line of 1 MB", b"GET /board HTTP/1.1\r\nX-Big: " + b"a" * (1 << 20) + b"\r\n\r\n" + get, 431,
             "the request's header is over 16 KB"),
            ("80 000 header lines", b"GET /board HTTP/1.1\r\n" + b"a: b\r\n" * 80000 + b"\r\n" + get, 431,
             "the request's header is over 16 KB"),
            ("101 header lines", b"GET /board HTTP/1.1\r\n" + b"a: b\r\n" * 101 + b"\r\n" + get, 431,
             "more than 100 header lines"),
            ("a chunked body over 1 MB", post + b"Transfer-Encoding: chunked\r\n\r\n" + chunk * 40 + b"0\r\n\r\n" + get,
             413, "the recording is over 1 MB"),
            ("a length over 1 MB", post + b"Content-Length: 2000000\r\n\r\n" + b"x" * 2000000, 413,
             "the recording is over 1 MB"),
            ("not HTTP", b"HELLO THERE\r\n\r\n" + get, 400, None),
            ("an encoding other than chunked", post + b"Transfer-Encoding: gzip\r\n\r\n" + get, 400,
             "a Transfer-Encoding other than chunked"),
            ("two encodings", post + b"Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n\r\n0\r\n\r\n" + get,
             400, None),
            ("a folded encoding", post + b"Transfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n" + get, 400,
             "a folded header line"),
            ("a folded header", b"GET /board HTTP/1.1\r\nX-A: b\r\n\tc\r\n\r\n" + get, 400,
             "a folded header line"),
            ("a chunk extension that never ends", post + b"Transfer-Encoding: chunked\r\n\r\n1;a=" + b"b" * 3000000, 413,
             "the recording is over 1 MB"),
            ("a trailer of 300 000 lines", post + b"Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n" +
             b"a: b\r\n" * 300000 + b"\r\n" + get, 413, "the recording is over 1 MB"),
            ("a trailer of 101 lines", post + b"Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n" +
             b"a: b\r\n" * 101 + b"\r\n" + get, 431, "more than 100 header lines"),
            ("PUT on the games", b"PUT /api/games HTTP/1.1\r\nContent-Length: 0\r\n\r\n" + get, 405,
             "send a game with POST"),
            ("DELETE on the board", b"DELETE /board HTTP/1.1\r\n\r\n" + get, 405, "only GET here"),
        ]
        for what, data, status, error in cases:
            answer = raw_exchange(board.port, data)
            # One answer, then the connection is closed: nothing after the refusal is read as a request.
            self.assertEqual(answer.count(b"HTTP/1.1 "), 1, (what, answer[:300]))
            head, _, body = answer.partition(b"\r\n\r\n")
            self.assertTrue(head.startswith(b"HTTP/1.1 %d " % status), (what, head))
            self.assertIn(b"Connection: close", head, what)
            if error:
                self.assertEqual(json.loads(body), {"error": error}, what)
            if status == 405:
                allow = b"POST" if b"/api/games" in data[:30] else b"GET, HEAD"
                self.assertIn(b"\r\nAllow: " + allow + b"\r\n", head, what)
        # What is well formed is kept alive: two requests on one connection, both answered.
        kept = raw_exchange(board.port, get + get.replace(b"Host: x", b"Host: x\r\nConnection: close"))
        self.assertEqual(kept.count(b"HTTP/1.1 200 OK"), 2, kept)

    def test_a_game_is_taken_whatever_its_type_and_the_log_holds_one_line_per_request(self):
        board = self.board("--rate", "3")
        # Refusals before judging never use up a player's games.
        for _ in range(10):
            self.assertEqual(board.request("POST", "/api/games?name=Ada", b"")[0], 400)
        # README's own line: curl sends its form type, and asks to continue before a body this long.
        game = daily_game(today(), 30, pauses=2000)
        self.assertGreater(len(game), 16 * 1024)
        path = os.path.join(self.dir, "game.tumbrix")
        with open(path, "wb") as f:
            f.write(game)
        sent = subprocess.run(["curl", "-sS", "--data-binary", "@" + path,
                               "http://127.0.0.1:%d/api/games?name=Ada%%3D1" % board.port],
                              capture_output=True, timeout=60)
        entry = json.loads(sent.stdout)
        self.assertEqual((entry.get("rank"), entry.get("name")), (1, "Ada=1"), sent)
        # The same play, with another best score shown, is the same entry.
        status, again = board.send(game.replace(b"\nbest 0\n", b"\nbest 99\n"), "Bob")
        self.assertEqual((status, again), (200, entry))

        forged = ["/a%0a127.0.0.1%20GET%20/forged%20200", "/%1b%5b31m" + "x" * 5000, "/api/games?name=%0aforged"]
        for target in forged:
            board.request("GET", target)
        board.stop()
        lines = [line for line in board.log if not line.startswith("tumbrix-board:")]
        self.assertEqual(len(lines), 10 + 2 + len(forged), lines)
        for line in lines:
            self.assertRegex(line, r"^[\x21-\x7e]+ [A-Z]+ [\x21-\x7e]+ \d{3} \d+ bytes [\d.]+ ms(: [\x20-\x7e]*)?\n$")
            self.assertLess(len(line), 600)
        self.assertIn("127.0.0.1 GET /a\\x0a127.0.0.1\\x20GET\\x20/forged\\x20200 404", "".join(lines))

    def test_an_answer_not_taken_is_logged_so(self):
        board = self.board()
        with open(os.path.join(self.dir, "big.bin"), "wb") as f:
            f.write(b"x" * (64 << 20))
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.connect(("127.0.0.1", board.port))
        s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n")
        # Never read: the answer's deadline (10 s) ends it, and its line says it was not taken.
        line = None
        end = time.monotonic() + 40
        while line is None and time.monotonic() < end:
            line = next((l for l in board.log if "GET /big.bin" in l), None)
            time.sleep(0.2)
        s.close()
        self.assertRegex(line or "", r"GET /big.bin 200 0 bytes [\d.]+ ms: the answer was not taken: ")

    def test_a_thousand_slow_connections_hold_no_one_up(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard < 1400:
            self.skipTest("ulimit -n allows only %d files" % hard)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        board = self.board()
        # From 40 addresses, under the cap of 64 per address.
        started = time.monotonic()
        slow, trickling = slow_connections(board.port, 1000)
        waits = []
        for _ in range(5):
            t = time.monotonic()
            status, _, _ = board.request("GET", "/api/days/" + today(), timeout=30)
            waits.append((status, time.monotonic() - t))
        self.assertEqual([s for s, _ in waits], [200] * 5)
        self.assertLess(max(t for _, t in waits), 5, waits)  # the old board kept a new player 16-24 s
        # Each is cut at its deadline (10 s from its first byte), trickle as it may.
        left = wait_until_closed(slow, 40 - (time.monotonic() - started))
        trickling.set()
        self.assertEqual(len(left), 0, "slow connections left open")
        for s in slow:
            s.close()
        # At most 64 connections from one address: the next is told so and closed.
        held = [socket.create_connection(("127.0.0.1", board.port), source_address=("127.0.0.99", 0))
                for _ in range(64)]
        over = raw_exchange(board.port, b"", source="127.0.0.99")
        self.assertTrue(over.startswith(b"HTTP/1.1 503 "), over)
        self.assertEqual(board.request("GET", "/api/days/" + today())[0], 200)
        for s in held:
            s.close()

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
