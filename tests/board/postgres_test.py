"""Boards on a real PostgreSQL server that the suite starts in a temporary folder: two boards on
one database show the same ranking, and a SIGKILL under load loses nothing answered 201."""
import sys
import unittest

from board_server import Board, Postgres, daily_game, kill_under_load, postgres_missing, today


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


if __name__ == "__main__":
    if postgres_missing():
        print("PostgreSQL is not installed (Debian's postgresql): the boards on PostgreSQL are not tested")
        sys.exit(77)
    unittest.main()
