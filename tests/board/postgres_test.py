"""Boards on a real PostgreSQL server that the suite starts in a temporary folder: two boards on
one database show the same ranking, a SIGKILL under load loses nothing answered 201, boards
started at once on a new database all start, the same games sent to several boards at once are
all answered, and a board finds the database again after it restarted."""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from board_server import PG_BIN, Board, Postgres, daily_game, kill_under_load, postgres_missing, today


class OnPostgres(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pg = Postgres()

    @classmethod
    def tearDownClass(cls):
        cls.pg.stop()

    def test_two_boards_show_the_same_ranking(self):
        one, two = Board(self.pg.url, "--rate", "1000"), Board(self.pg.url, "--rate", "1000")
        try:
            for i, pieces in enumerate([10, 30, 20, 10, 30]):
                board = one if i % 2 == 0 else two
                status, entry = board.send(daily_game(today(), pieces, 1000000 + i), "p%d" % i)
                self.assertEqual(status, 201, entry)
            # The same game sent to the other board is the entry the first one made.
            status, again = two.send(daily_game(today(), 10, 1000000), "someone")
            self.assertEqual((status, again["name"]), (200, "p0"))
            ranking = one.day(today())
            self.assertEqual(ranking, two.day(today()))
            self.assertEqual([g["rank"] for g in ranking["games"]][:5], [1, 2, 3, 4, 5])
        finally:
            one.stop()
            two.stop()

    def test_nothing_answered_201_is_lost_to_sigkill(self):
        accepted, lost = kill_under_load(lambda: Board(self.pg.url, "--rate", "1000000"))
        self.assertGreaterEqual(len(accepted), 150)
        self.assertEqual(lost, [])

    def run_store_tests(self, database, tests, count):
        """The board's own tests named by the filter `tests`, on a new database of this server."""
        env = dict(os.environ, TUMBRIX_TEST_POSTGRES=self.pg.database(database))
        run = subprocess.run([os.environ["TUMBRIX_BOARD_TESTS"], "--gtest_filter=" + tests],
                             env=env, capture_output=True, text=True, timeout=240)
        self.assertEqual(run.returncode, 0, run.stdout[-3000:])
        self.assertNotIn("SKIPPED", run.stdout)
        self.assertIn("[  PASSED  ] %d test" % count, run.stdout)

    def test_the_stores_ranks_on_postgresql(self):
        # The ranks held against a count (tests/board/store_test.cpp), here on this server.
        self.run_store_tests("ranks", "Days/Stores.*/postgres_*", 5)

    def test_names_claimed_by_keys_on_postgresql(self):
        # The claims' table of sends (tests/board/claims_test.cpp), here on this server.
        self.run_store_tests("claims", "Stores/Claims.*/postgres", 2)

    def test_a_database_from_before_names_were_compared_finds_its_players(self):
        url = self.pg.database("before_names")
        board = Board(url)
        try:
            self.assertEqual(board.send(daily_game(today(), 10, 4000000), "Ada")[0], 201)
        finally:
            board.stop()
        # The games as a board kept them before it compared names.
        self.pg._run(PG_BIN + "/psql", "-h", "127.0.0.1", "-p", str(self.pg.port), "-U", "board", "-d", "before_names",
                     "-c", "DROP INDEX games_by_player; ALTER TABLE games DROP COLUMN name_key")
        board = Board(url)
        try:
            status, _, body = board.request("GET", "/api/players/%20ADA")
            self.assertEqual(status, 200, body)
            self.assertEqual([(d["rank"], d["of"]) for d in json.loads(body)["days"]], [(1, 1)])
        finally:
            board.stop()

    def test_a_players_history_on_postgresql(self):
        # A player's days and streaks, and friends' lists (tests/board/players_test.cpp), here.
        self.run_store_tests("players", "Stores/Players.*/postgres", 2)

    def test_boards_started_at_once_on_a_new_database_all_start(self):
        for attempt in range(3):
            url = self.pg.database("fresh%d" % attempt)
            boards, failures = [], []

            def start():
                try:
                    boards.append(Board(url))
                except RuntimeError as e:
                    failures.append(str(e))

            starters = [threading.Thread(target=start) for _ in range(4)]
            for t in starters:
                t.start()
            for t in starters:
                t.join()
            for board in boards:
                board.stop()
            self.assertEqual(failures, [])

    def test_the_same_games_sent_to_several_boards_at_once_are_all_answered(self):
        url = self.pg.database("same_games")
        boards = [Board(url, "--rate", "1000000") for _ in range(3)]
        games = [daily_game(today(), 10 + i % 3 * 10, 2000000 + i) for i in range(30)]
        answers, lock = [], threading.Lock()

        def client(seed):
            # Every client sends every game to one board; the boards' clients go through them in
            # opposite orders, so that their batches meet the same games the other way round.
            order = list(range(len(games)))
            if seed % 2:
                order.reverse()
            board = boards[seed % len(boards)]
            for g in order:
                status, _, body = board.request("POST", "/api/games?name=c%d" % seed, games[g])
                with lock:
                    answers.append((g, status, body))

        try:
            clients = [threading.Thread(target=client, args=(seed,)) for seed in range(12)]
            for t in clients:
                t.start()
            for t in clients:
                t.join()
        finally:
            for board in boards:
                board.stop()
        self.assertEqual(sorted({status for _, status, _ in answers}), [200, 201],
                         [body for _, status, body in answers if status not in (200, 201)][:3])
        # Each game is one entry: made once, found by every other sending.
        made = sorted(g for g, status, _ in answers if status == 201)
        self.assertEqual(made, list(range(len(games))))

    def test_a_board_serves_again_once_the_database_is_back(self):
        board = Board(self.pg.database("restarted"), "--rate", "1000")
        try:
            self.assertEqual(board.send(daily_game(today(), 10, 3000000))[0], 201)
            self.pg.restart()
            # The first read and the first game after the restart are served, on new connections.
            self.assertEqual(len(board.day(today())["games"]), 1)
            self.assertEqual(board.send(daily_game(today(), 20, 3000001))[0], 201)
            self.pg.restart()
            self.assertEqual(board.send(daily_game(today(), 30, 3000002))[0], 201)
            self.assertEqual(len(board.day(today())["games"]), 3)
        finally:
            board.stop()

    def test_lists_and_games_are_read_through_read_db_and_a_send_answered_from_db(self):
        written, other = self.pg.database("written"), self.pg.database("read_elsewhere")
        Board(other).stop()  # the tables, empty
        board = Board(written, "--read-db", other, "--rate", "1000")
        try:
            status, entry = board.send(daily_game(today(), 10, 3100000))
            # The sender's answer comes from the database written: its rank is there at once.
            self.assertEqual((status, entry["rank"]), (201, 1))
            self.assertEqual(board.day(today())["games"], [])
            self.assertEqual(board.request("GET", "/api/games/" + entry["id"])[0], 404)
            self.assertEqual(board.request("GET", "/board/" + today())[0], 200)
        finally:
            board.stop()

    def test_a_read_that_loses_its_server_goes_to_the_next_at_once(self):
        first = Postgres()
        try:
            # The same database on both servers, its tables made; the read URL names both hosts.
            db = first.database("hosts")
            Board(self.pg.database("hosts")).stop()
            hosts = "postgresql://board@127.0.0.1:%d,127.0.0.1:%d/hosts" % (first.port, self.pg.port)
            board = Board(db, "--read-db", hosts, "--rate", "1000")
            try:
                self.assertEqual(board.send(daily_game(today(), 10, 3200000))[0], 201)
                self.assertEqual(len(board.day(today())["games"]), 1)
                first.stop()
                first = None
                began = time.monotonic()
                status, _, body = board.request("GET", "/api/days/" + today())
                self.assertEqual((status, json.loads(body)["games"]), (200, []))
                self.assertLess(time.monotonic() - began, 2)
            finally:
                board.stop()
        finally:
            if first:
                first.stop()

    def test_the_rate_holds_across_boards(self):
        url = self.pg.database("shared_rate")
        one, two = Board(url, "--rate", "3"), Board(url, "--rate", "3")
        try:
            # A game refused before judging gives back what it took.
            self.assertEqual(one.request("POST", "/api/games", b"x")[0], 400)
            sent = [(one, 201), (one, 201), (two, 201), (two, 429), (one, 429)]
            statuses = [board.send(daily_game(today(), 10, 3300000 + i))[0] for i, (board, _) in enumerate(sent)]
            self.assertEqual(statuses, [status for _, status in sent])
        finally:
            one.stop()
            two.stop()

    def test_a_stalled_database_answers_503_in_time_and_the_board_still_stops(self):
        pg = Postgres()
        page = tempfile.mkdtemp(prefix="tumbrix-page-")
        with open(os.path.join(page, "tumbrix.html"), "w") as f:
            f.write("<!doctype html><title>Tumbrix</title>")
        board = Board(pg.database("stalled"), "--rate", "1000", page=page)
        try:
            self.assertEqual(board.send(daily_game(today(), 10, 3400000))[0], 201)
            pg.signal_all(signal.SIGSTOP)
            try:
                began = time.monotonic()
                readers = [threading.Thread(target=board.request, args=("GET", "/api/days/" + today()))
                           for _ in range(6)]
                for t in readers:
                    t.start()
                status, _, _ = board.request("GET", "/api/days/" + today())
                self.assertEqual(status, 503)
                self.assertEqual(board.send(daily_game(today(), 20, 3400001))[0], 503)
                self.assertLess(time.monotonic() - began, 25)
                self.assertEqual(board.request("GET", "/")[0], 200)
                for t in readers:
                    t.join()
                began = time.monotonic()
                self.assertEqual(board.stop(), 0)
                self.assertLess(time.monotonic() - began, 15)
            finally:
                pg.signal_all(signal.SIGCONT)
        finally:
            board.stop()
            pg.stop()
            shutil.rmtree(page, ignore_errors=True)


if __name__ == "__main__":
    if postgres_missing():
        print("PostgreSQL is not installed (Debian's postgresql): the boards on PostgreSQL are not tested")
        sys.exit(77)
    unittest.main()
