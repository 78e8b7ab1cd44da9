"""Two boards behind nginx (the package's nginx-boards.conf) on a pg_auto_failover pair: a monitor
and two nodes, replication synchronous, the monitor's timeouts shortened as many-boards.md says.
Games are sent all along, each sent again on no answer or a 5xx, while the pair switches over, its
primary is then killed outright, and each board is restarted in turn; afterwards every game
acknowledged is there, the day's list was answered throughout, and no board crashed. The longest
pause of acknowledgements at each fault is printed."""
import http.client
import json
import os
import re
import sys
import tempfile
import threading
import time
import unittest

from board_server import PG_BIN, Board, daily_game, free_port, today
from nginx_front import NGINX, exchange, start_nginx, stop_nginx
from pg_pair import PG_AUTOCTL, Formation

SITE = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "board", "nginx-boards.conf")


class Balancer:
    """nginx in a folder of its own with the package's balancing site, plain HTTP on `port`."""

    def __init__(self, board_ports):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-nginx-")
        self.port = free_port()
        with open(SITE) as f:
            site = f.read()
        site = re.sub(r"\s*listen \[::\]:443 ssl;|\s*ssl_certificate[^;]*;", "", site)
        site = site.replace("listen 443 ssl;", "listen 127.0.0.1:%d;" % self.port)
        for fake, port in zip(("10.0.0.11:8080", "10.0.0.12:8080"), board_ports):
            site = site.replace(fake, "127.0.0.1:%d" % port)
        start_nginx(self.dir, site)

    def request(self, method, path, body=None):
        return exchange(http.client.HTTPConnection("127.0.0.1", self.port, timeout=60), method, path, body)

    def stop(self):
        stop_nginx(self.dir)


class Load:
    """Players sending distinct games through the balancer, each game sent again until it is
    acknowledged; and one reading the day's list all along."""

    def __init__(self, balancer, players=6):
        self.balancer = balancer
        self.day = today()
        self.acknowledged = []  # (when, id)
        self.reads = []         # (when, status)
        self.refused = []       # (status, body): none should be
        self.lock = threading.Lock()
        self.done = threading.Event()
        self.variants = iter(range(1, 10 ** 9))
        self.threads = [threading.Thread(target=self._play) for _ in range(players)]
        self.threads.append(threading.Thread(target=self._read))
        for t in self.threads:
            t.start()

    def _play(self):
        while not self.done.is_set():
            with self.lock:
                game = daily_game(self.day, 20, next(self.variants))
            while True:
                try:
                    status, body = self.balancer.request("POST", "/api/games?name=ha", game)
                except (OSError, http.client.HTTPException):
                    status = None
                if status in (200, 201):
                    with self.lock:
                        self.acknowledged.append((time.monotonic(), json.loads(body)["id"]))
                    break
                if status is not None and status < 500:
                    with self.lock:
                        self.refused.append((status, body))
                    break
                time.sleep(0.1)

    def _read(self):
        while not self.done.wait(0.25):
            try:
                status, _ = self.balancer.request("GET", "/api/days/" + self.day)
            except (OSError, http.client.HTTPException) as e:
                status = str(e)
            with self.lock:
                self.reads.append((time.monotonic(), status))

    def wait_for(self, more, seconds=120):
        """Waits until `more` games more than now are acknowledged."""
        with self.lock:
            target = len(self.acknowledged) + more
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            with self.lock:
                if len(self.acknowledged) >= target:
                    return
            time.sleep(0.1)
        raise AssertionError("only %d of %d games acknowledged" % (len(self.acknowledged), target))

    def longest_pause(self, since, until):
        """The longest time without an acknowledgement between `since` and `until`."""
        with self.lock:
            times = [since] + [t for t, _ in self.acknowledged if since < t < until] + [until]
        return max(b - a for a, b in zip(times, times[1:]))

    def stop(self):
        self.done.set()
        for t in self.threads:
            t.join(120)


class ManyBoards(unittest.TestCase):
    def test_nothing_acknowledged_is_lost_and_the_list_is_read_throughout(self):
        pair = Formation()
        boards, balancer, load = [], None, None
        try:
            ports = [free_port(), free_port()]

            def start(port):
                return Board(pair.url, "--read-db", pair.read_url, "--rate", "1000000", "--trust-proxy",
                             "127.0.0.1", port=port)

            boards = [start(port) for port in ports]
            balancer = Balancer(ports)
            phases = [(time.monotonic(), "load")]
            load = Load(balancer)
            load.wait_for(30)
            pauses = {}

            began = time.monotonic()
            phases.append((began, "switchover"))
            pair.switchover()
            load.wait_for(30)
            pauses["switchover"] = load.longest_pause(began, time.monotonic())

            began = time.monotonic()
            phases.append((began, "primary killed"))
            pair.kill(pair.primary())
            load.wait_for(30)
            pauses["primary killed"] = load.longest_pause(began, time.monotonic())

            for i, port in enumerate(ports):
                self.assertIsNone(boards[i].process.poll(), "board %d crashed: %s" % (i, "".join(boards[i].log)))
                began = time.monotonic()
                phases.append((began, "board %d restarted" % (i + 1)))
                self.assertEqual(boards[i].stop(), 0, "".join(boards[i].log))
                boards[i] = start(port)
                # The next board only once nginx sends this one requests again, as an operator
                # restarting them in turn would wait: its log shows them.
                self.assertTrue(boards[i].wait_for_request(60), "nginx never came back to board %d" % (i + 1))
                load.wait_for(20)
                pauses["board %d restarted" % (i + 1)] = load.longest_pause(began, time.monotonic())
            load.stop()

            for i, board in enumerate(boards):
                self.assertIsNone(board.process.poll(), "board %d crashed: %s" % (i, "".join(board.log)))
            missing = [game for _, game in load.acknowledged
                       if boards[0].request("GET", "/api/games/" + game)[0] != 200]
            self.assertEqual(missing, [])
            self.assertEqual(load.refused, [])
            unanswered = [(status, [name for at, name in phases if at <= when][-1], round(when - phases[0][0], 1))
                          for when, status in load.reads if status != 200]
            self.assertEqual(unanswered, [], "of %d reads" % len(load.reads))
            self.assertGreater(len(load.reads), 40)
            print("\n%d games acknowledged, %d reads of the day's list all answered; longest pause of writes: %s"
                  % (len(load.acknowledged), len(load.reads),
                     ", ".join("%s %.1f s" % (fault, pause) for fault, pause in pauses.items())))
        finally:
            if load:
                load.stop()
            for board in boards:
                board.stop()
            if balancer:
                balancer.stop()
            pair.stop()


if __name__ == "__main__":
    if not (os.path.exists(PG_AUTOCTL) and os.path.exists(NGINX) and os.path.exists(PG_BIN + "/initdb")):
        print("pg_auto_failover, PostgreSQL or nginx is not installed (Debian's pg-auto-failover-cli,"
              " postgresql-15-auto-failover, postgresql, nginx-light): the boards' failover is not tested")
        sys.exit(77)
    unittest.main()
