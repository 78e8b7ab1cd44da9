"""The real tumbrix-board for the server tests: started on a free port and waited for by its own
"listening" line, daily games to send, a plain HTTP client, and a PostgreSQL server in a folder."""
import http.client
import json
import os
import resource
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import threading
import unittest

BOARD = os.environ["TUMBRIX_BOARD"]
DAILY_GAME = os.environ["TUMBRIX_DAILY_GAME"]
PG_BIN = "/usr/lib/postgresql/15/bin"
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def today():
    return time.strftime("%Y-%m-%d", time.gmtime())


_games = {}


def daily_game(day, pieces=30, variant=0, pauses=0):
    """A whole daily game of `day`. `variant` (1 and up) makes another play of it that plays out the
    same: before its first event, while the first piece stands where it appears, a move left and
    back for each bit set in it and a move right and back for each bit not set, from its highest
    bit set (as tests/board/daily_games.h does); `pauses` pairs of a pause taken and left at once
    after its first event make it longer, and change nothing in the game."""
    key = (day, pieces)
    if key not in _games:
        _games[key] = subprocess.run([DAILY_GAME, day, str(pieces)], check=True, capture_output=True).stdout
    head, events = _games[key].split(b"\nevents\n")
    lines = events.split(b"\n")  # the events, "end N", and "" after the last newline
    played = lines[:-2]
    out = []
    for bit in range(variant.bit_length() - 1, -1, -1):
        out += [b"0 <", b"0 >"] if (variant >> bit) & 1 else [b"0 >", b"0 <"]
    for i, line in enumerate(played):
        out.append(line)
        if i == 0:
            out += [b"0 p", b"0 r"] * pauses
    return head + b"\nevents\n" + b"\n".join(out + [b"end %d" % len(out), b""])


class Board:
    """One tumbrix-board process; its standard error is kept in `log`."""

    def __init__(self, db, *args, clock=None, page=None, limit_files=None, port=None):
        self.port = port or free_port()
        command = [BOARD, "--listen", "127.0.0.1:%d" % self.port, "--db", db, *args]
        if page:
            command += ["--page", page]
        env = dict(os.environ)
        if clock:
            # The board's clock pinned, its timed waits on the real monotonic clock. libfaketime
            # is preloaded straight into the board (the faketime program would stand between the
            # test and the board, and a SIGKILL would reach only it).
            env.update(LD_PRELOAD=FAKETIME_LIB, FAKETIME="@" + clock, DONT_FAKE_MONOTONIC="1")
            # A sanitizer build wants to be preloaded first; libfaketime is.
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        # `limit_files` caps the files the board may open, and so its connections (64 fewer).
        limit = (lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))) if limit_files else None
        self.process = subprocess.Popen(command, stderr=subprocess.PIPE, env=env, preexec_fn=limit)
        self.log = []
        self._listening = threading.Event()
        self._reader = threading.Thread(target=self._read_log, daemon=True)
        self._reader.start()
        if not self._listening.wait(30):
            self.process.kill()
            raise RuntimeError("the board did not start: " + "".join(self.log))

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line.decode("utf-8", "replace"))
            if "listening on" in self.log[-1]:
                self._listening.set()

    def wait_for_request(self, seconds):
        """Waits until the board has logged a request; whether it did."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if any(not line.startswith("tumbrix-board:") for line in list(self.log)):
                return True
            time.sleep(0.1)
        return False

    def request(self, method, path, body=None, timeout=30, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.getheader("Content-Type"), response.read()
        finally:
            connection.close()

    def send(self, game, name="Ada"):
        status, _, body = self.request("POST", "/api/games?name=" + name, game)
        return status, json.loads(body)

    def day(self, day):
        status, _, body = self.request("GET", "/api/days/" + day)
        assert status == 200, body
        return json.loads(body)

    def stop(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        code = self.process.wait(30)
        self._reader.join(10)
        self.process.stderr.close()
        return code


class OnSqliteFile(unittest.TestCase):
    """Boards on a SQLite file in a folder of the test's own, beside a page; killed at the end."""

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


def raw_exchange(port, data, source="127.0.0.1", timeout=20):
    """Sends `data` exactly as given (from a thread, so that a board that refuses early is still
    heard) and returns every byte answered until the board closes the connection."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0))

    def send():
        try:
            s.sendall(data)
        except OSError:
            pass  # the board closed on a refusal: what it said is read below

    sender = threading.Thread(target=send)
    sender.start()
    answer = b""
    try:
        while True:
            part = s.recv(65536)
            if not part:
                break
            answer += part
    except ConnectionResetError:
        pass
    sender.join(timeout)
    s.close()
    return answer


def slow_connections(port, count):
    """`count` connections to the board from 40 loopback addresses (Linux answers for all of 127/8),
    each trickling a byte a second: half stuck in a header, half in a body they never finish.
    Returns them and an event that stops the trickle."""
    slow = []
    for i in range(count):
        s = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.%d" % (2 + i % 40), 0))
        if i % 2:
            s.sendall(b"POST /api/games?name=Ada HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nabc")
        else:
            s.sendall(b"GET /board HTTP/1.1\r\nX-Slow: ")
        slow.append(s)
    stop = threading.Event()

    def trickle():
        while not stop.wait(1):
            for s in slow:
                try:
                    s.send(b"a", socket.MSG_DONTWAIT)
                except OSError:
                    pass

    threading.Thread(target=trickle, daemon=True).start()
    return slow, stop


def wait_until_closed(sockets, seconds, each_turn=None):
    """Waits up to `seconds` for the board to close every one of `sockets`; those left open.
    `each_turn(open_count)` is called every half second."""
    open_ = set(sockets)
    end = time.monotonic() + seconds
    while open_ and time.monotonic() < end:
        ready, _, _ = select.select(list(open_), [], [], 0.5)
        for s in ready:
            try:
                if s.recv(4096) == b"":
                    open_.discard(s)
            except OSError:
                open_.discard(s)
        if each_turn:
            each_turn(len(open_))
    return open_


class Postgres:
    """A PostgreSQL server of its own in a temporary folder, run as an unprivileged user (initdb
    refuses root); `url` reaches its database."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tumbrix-pg-")
        self.port = free_port()
        self.user = []
        if os.getuid() == 0:
            shutil.chown(self.dir, "postgres")
            os.chmod(self.dir, 0o700)
            self.user = ["runuser", "-u", "postgres", "--"]
        data = os.path.join(self.dir, "data")
        self._run(PG_BIN + "/initdb", "-D", data, "-U", "board", "--auth=trust", "-E", "UTF8")
        self._run(PG_BIN + "/pg_ctl", "-D", data, "-o",
                  "-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=on" % (self.port, self.dir),
                  "-l", os.path.join(self.dir, "log"), "-w", "start")
        self.url = "postgresql://board@127.0.0.1:%d/postgres" % self.port

    def _run(self, *command):
        subprocess.run(self.user + list(command), check=True, capture_output=True)

    def database(self, name):
        """A new, empty database on this server; its url."""
        self._run(PG_BIN + "/createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "board", name)
        return "postgresql://board@127.0.0.1:%d/%s" % (self.port, name)

    def restart(self):
        """Stopped (its connections cut) and started again on the same port."""
        self._run(PG_BIN + "/pg_ctl", "-D", os.path.join(self.dir, "data"), "-m", "fast", "-l",
                  os.path.join(self.dir, "log"), "-w", "restart")

    def signal_all(self, sig):
        """`sig` to the server and every process it started (SIGSTOP stalls it as a hung machine
        would: connections are taken by the kernel, and nothing answers)."""
        with open(os.path.join(self.dir, "data", "postmaster.pid")) as f:
            server = int(f.readline())
        children = []
        for entry in os.listdir("/proc"):
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == server:
                        children.append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
        for pid in [server] + children:
            os.kill(pid, sig)

    def stop(self):
        self._run(PG_BIN + "/pg_ctl", "-D", os.path.join(self.dir, "data"), "-m", "fast", "-w", "stop")
        shutil.rmtree(self.dir, ignore_errors=True)


def postgres_missing():
    return not os.path.exists(PG_BIN + "/initdb")


def kill_under_load(start_board, clients=8, before_kill=150):
    """Sends distinct games from `clients` threads, kills the board with SIGKILL once it has
    answered `before_kill` of them 201, starts it again with `start_board`, and returns the ids
    answered 201 that the new board does not have (none, if nothing accepted was lost)."""
    board = start_board()
    day = today()
    accepted = []
    lock = threading.Lock()
    enough = threading.Event()
    counter = iter(range(1, 10 ** 9))

    def client():
        while True:
            with lock:
                variant = next(counter)
            try:
                status, _, body = board.request("POST", "/api/games?name=load", daily_game(day, 20, variant), 10)
            except (OSError, http.client.HTTPException):
                return  # the board is gone
            if status == 201:
                with lock:
                    accepted.append(json.loads(body)["id"])
                    if len(accepted) >= before_kill:
                        enough.set()

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    enough.wait(120)
    board.stop(signal.SIGKILL)
    for t in threads:
        t.join(30)
    again = start_board()
    try:
        lost = [i for i in accepted if again.request("GET", "/api/games/" + i)[0] != 200]
    finally:
        again.stop()
    return accepted, lost
