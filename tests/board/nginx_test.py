"""The board behind a real nginx with a self-signed certificate, configured by the site file the
board's package ships: the page and the board over https, a daily game sent and ranked, and the
rate counting each player's address, not the proxy's. Skipped where nginx is missing."""
import json
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import http.client

from board_server import Board, daily_game, free_port, today

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
SITE = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "board", "nginx-site.conf")


class Nginx:
    """nginx in a folder of its own, in front of the board at `board_port`, serving https on `port`
    with the package's site file, its certificate made for localhost."""

    def __init__(self, board_port):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-nginx-")
        self.port = free_port()
        key, cert = os.path.join(self.dir, "key.pem"), os.path.join(self.dir, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=localhost", "-keyout", key, "-out", cert], check=True, capture_output=True)
        with open(SITE) as f:
            site = f.read()
        site = re.sub(r"listen \[::\]:443 ssl;\n", "", site)
        site = site.replace("listen 443 ssl;", "listen 127.0.0.1:%d ssl;" % self.port)
        site = site.replace("/etc/ssl/certs/board.example.org.pem", cert)
        site = site.replace("/etc/ssl/private/board.example.org.key", key)
        site = site.replace("127.0.0.1:8080", "127.0.0.1:%d" % board_port)
        temp = "".join("%s_temp_path %s/%s;\n" % (kind, self.dir, kind)
                       for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        conf = os.path.join(self.dir, "nginx.conf")
        with open(conf, "w") as f:
            f.write("pid %s/nginx.pid;\nerror_log %s/error.log;\ndaemon on;\nevents {}\nhttp {\naccess_log off;\n%s%s}\n"
                    % (self.dir, self.dir, temp, site))
        subprocess.run([NGINX, "-c", conf, "-p", self.dir], check=True, capture_output=True)
        self.context = ssl.create_default_context(cafile=cert)

    def request(self, method, path, body=None, source="127.0.0.1", headers=None):
        connection = http.client.HTTPSConnection("localhost", self.port, timeout=30, context=self.context,
                                                 source_address=(source, 0))
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def stop(self):
        with open(os.path.join(self.dir, "nginx.pid")) as f:
            pid = int(f.read())
        os.kill(pid, signal.SIGQUIT)
        for _ in range(100):
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        shutil.rmtree(self.dir, ignore_errors=True)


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
