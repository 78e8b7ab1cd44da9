"""A pg_auto_failover pair for the board's tests and benchmark: a monitor and two PostgreSQL nodes,
replication synchronous, the monitor's timeouts shortened as packaging/board/many-boards.md says,
each pg_autoctl run by the caller in a folder of its own."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from board_server import PG_BIN, free_port

PG_AUTOCTL = shutil.which("pg_autoctl") or "/usr/bin/pg_autoctl"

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
