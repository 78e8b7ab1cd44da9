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
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from board_server import PG_BIN, Board, daily_game, free_port, today
from nginx_front import NGINX, exchange, start_nginx, stop_nginx

PG_AUTOCTL = shutil.which("pg_autoctl") or "/usr/bin/pg_autoctl"
SITE = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "board", "nginx-boards.conf")

# The monitor's timeouts (ms) and the nodes' partition timeout (s), shortened for the test.
MONITOR_SETTINGS = {"health_check_period": 1000, "health_check_timeout": 1000, "health_check_max_retries": 1,
                    "health_check_retry_delay": 500, "node_considered_unhealthy_timeout": 3000,
                    "primary_demote_timeout": 6000}
NETWORK_PARTITION_SECONDS = 4


def descendants(pid):
    """`pid` and every process under it."""
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                children.setdefault(int(f.read().rsplit(")", 1)[1].split()[1]), []).append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += children.get(p, [])
    return found


class Formation:
    """A monitor and two PostgreSQL nodes kept by pg_autoctl, in a folder of their own, each
    `pg_autoctl` run by this test (as postgres when the test runs as root)."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-ha-")
        self.user = []
        if os.getuid() == 0:
            shutil.chown(self.dir, "postgres")
            self.user = ["runuser", "-u", "postgres", "--"]
        self.env = ["env", "PATH=%s:%s" % (PG_BIN, os.environ["PATH"])]
        self.runs = {}
        self.monitor_port = free_port()
        self.monitor = "postgres://autoctl_node@127.0.0.1:%d/pg_auto_failover?sslmode=disable" % self.monitor_port
        self._start("monitor", "monitor", "--pgport", str(self.monitor_port))
        self._wait(lambda: self._ask("SELECT 1") == [["1"]], "the monitor")
        for name, value in MONITOR_SETTINGS.items():
            self._ask("ALTER SYSTEM SET pgautofailover.%s = %d" % (name, value))
        self._ask("SELECT pg_reload_conf()")
        self.ports = [free_port(), free_port()]
        for node, port in enumerate(self.ports):
            self._start("node%d" % node, "postgres", "--pgport", str(port), "--dbname", "tumbrix", "--monitor",
                        self.monitor)
            # The second node once the first stands alone, as an operator adds them.
            if node == 0:
                self._wait(lambda: self.states() == [("single", "single")], "first node")
        self._wait(lambda: sorted(self.states()) == [("primary", "primary"), ("secondary", "secondary")], "pair")
        for node in range(2):
            self._autoctl("config", "set", "--pgdata", self._data("node%d" % node),
                          "timeout.network_partition_timeout", str(NETWORK_PARTITION_SECONDS))
        hosts = ",".join("127.0.0.1:%d" % p for p in self.ports)
        self.url = "postgresql://postgres@%s/tumbrix?target_session_attrs=read-write" % hosts
        self.read_url = "postgresql://postgres@%s/tumbrix?target_session_attrs=prefer-standby" % hosts

    def _data(self, name):
        return os.path.join(self.dir, name)

    def _autoctl(self, *args):
        return subprocess.run(self.user + self.env + [PG_AUTOCTL, *args], check=True, capture_output=True,
                              text=True, cwd=self.dir, timeout=120).stdout

    def _start(self, name, kind, *args):
        log = open(os.path.join(self.dir, name + ".log"), "w")
        self.runs[name] = subprocess.Popen(
            self.user + self.env + [PG_AUTOCTL, "create", kind, "--pgdata", self._data(name), "--hostname",
                                    "127.0.0.1", "--listen", "127.0.0.1", "--auth", "trust", "--no-ssl", *args,
                                    "--run"], stdout=log, stderr=subprocess.STDOUT, cwd=self.dir)

    def _ask(self, sql):
        run = subprocess.run([PG_BIN + "/psql", "-h", "127.0.0.1", "-p", str(self.monitor_port), "-U", "postgres",
                              "-d", "pg_auto_failover", "-AtF", "|", "-c", sql], capture_output=True, text=True,
                             timeout=30)
        return [line.split("|") for line in run.stdout.splitlines()] if run.returncode == 0 else None

    def _wait(self, ready, what, seconds=240):
        end = time.monotonic() + seconds
        while not ready():
            if time.monotonic() > end:
                raise AssertionError("no %s after %d s: %s" % (what, seconds, self.states()))
            time.sleep(0.5)

    def states(self):
        rows = self._ask("SELECT goalstate, reportedstate FROM pgautofailover.node ORDER BY nodeport") or []
        return [tuple(r) for r in rows]

    def primary(self):
        """The node whose goal and report are both primary, or None."""
        rows = self._ask("SELECT nodeport FROM pgautofailover.node WHERE goalstate = 'primary'"
                         " AND reportedstate = 'primary'") or []
        return self.ports.index(int(rows[0][0])) if rows else None

    def switchover(self):
        self._autoctl("perform", "switchover", "--pgdata", self._data("node0"))
        self._wait(lambda: sorted(self.states()) == [("primary", "primary"), ("secondary", "secondary")],
                   "pair after the switchover")

    def kill(self, node):
        """The node's pg_autoctl and its PostgreSQL killed outright, as a lost machine."""
        for pid in descendants(self.runs["node%d" % node].pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.runs["node%d" % node].wait()

    def stop(self):
        for run in self.runs.values():
            if run.poll() is None:
                run.terminate()
        for run in self.runs.values():
            try:
                run.wait(60)
            except subprocess.TimeoutExpired:
                for pid in descendants(run.pid):
                    os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.dir, ignore_errors=True)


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
