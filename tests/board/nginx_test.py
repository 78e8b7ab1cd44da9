"""The board behind a real nginx with a self-signed certificate, configured by the site file the
board's package ships: the page and the board over https, a daily game sent and ranked, and the
rate counting each player's address, not the proxy's. Skipped where nginx is missing."""
import json
import os
import shutil
import signal
import tempfile
import unittest

from board_server import Board, daily_game, today
from nginx_front import NGINX, Nginx

@unittest.skipUnless(os.path.exists(NGINX), "nginx is not installed (apt-get install nginx-light)")
class BehindNginx(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-board-")
        with open(os.path.join(self.dir, "tumbrix.html"), "w") as page:
            page.write("<!doctype html><title>Tumbrix</title>")
        self.board = Board("sqlite:" + os.path.join(self.dir, "board.sqlite"), "--page", self.dir, "--rate", "1",
                           "--trust-proxy", "127.0.0.1")
        self.nginx = Nginx(self.board.port)

    def tearDown(self):
        self.nginx.stop()
        self.board.stop(signal.SIGKILL)
        shutil.rmtree(self.dir)

    def test_the_board_over_https_counts_each_player(self):
        self.assertEqual(self.nginx.request("GET", "/"), (200, b"<!doctype html><title>Tumbrix</title>"))
        # Two players behind the same proxy, one game a minute each: both are taken. What a player
        # writes in X-Forwarded-For is not believed.
        status, ada = self.nginx.request("POST", "/api/games?name=Ada", daily_game(today(), 20, 1), source="127.0.0.2",
                                         headers={"X-Forwarded-For": "198.51.100.7"})
        self.assertEqual(status, 201, ada)
        status, bob = self.nginx.request("POST", "/api/games?name=Bob", daily_game(today(), 20, 2), source="127.0.0.3",
                                         headers={"X-Forwarded-For": "198.51.100.7"})
        self.assertEqual(status, 201, bob)
        status, again = self.nginx.request("POST", "/api/games?name=Ada", daily_game(today(), 20, 3), source="127.0.0.2")
        self.assertEqual(status, 429, again)
        status, day = self.nginx.request("GET", "/api/days/" + today())
        self.assertEqual(sorted(g["name"] for g in json.loads(day)["games"]), ["Ada", "Bob"])
        status, page = self.nginx.request("GET", "/board")
        self.assertIn(b"#game=" + json.loads(ada)["id"].encode(), page)
        self.board.stop()
        posts = [line.split()[0] for line in self.board.log if " POST " in line]
        self.assertEqual(posts, ["127.0.0.2", "127.0.0.3", "127.0.0.2"])


if __name__ == "__main__":
    unittest.main()
