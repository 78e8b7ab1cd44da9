"""nginx in front of a board for the tests, in a folder of its own, configured by the site file the
board's package ships, with a self-signed certificate for localhost. Run as a program it fronts the
board at the port given until its standard input closes, after printing its port, its
certificate's file and the certificate's public key hash (for Chromium's
--ignore-certificate-errors-spki-list) on one line."""
import base64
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
import http.client


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
SITE = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "board", "nginx-site.conf")


def start_nginx(folder, site):
    """nginx serving `site` (a server block, or several), everything it writes in `folder`."""
    temp = "".join("%s_temp_path %s/%s;\n" % (kind, folder, kind)
                   for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    conf = os.path.join(folder, "nginx.conf")
    with open(conf, "w") as f:
        f.write("pid %s/nginx.pid;\nerror_log %s/error.log;\ndaemon on;\nevents {}\nhttp {\naccess_log off;\n%s%s}\n"
                % (folder, folder, temp, site))
    subprocess.run([NGINX, "-c", conf, "-p", folder], check=True, capture_output=True)


def stop_nginx(folder):
    """Stops the nginx that start_nginx started in `folder`, and removes the folder."""
    with open(os.path.join(folder, "nginx.pid")) as f:
        pid = int(f.read())
    os.kill(pid, signal.SIGQUIT)
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.05)
    shutil.rmtree(folder, ignore_errors=True)


def exchange(connection, method, path, body=None, headers=None):
    """One request on `connection`, then closed: its status and body."""
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        return response.status, response.read()
    finally:
        connection.close()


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
        start_nginx(self.dir, site)
        self.cert = cert
        self.context = ssl.create_default_context(cafile=cert)

    def spki(self):
        """The base64 SHA-256 of the certificate's public key."""
        key = subprocess.run(["openssl", "x509", "-pubkey", "-noout", "-in", self.cert], check=True,
                             capture_output=True).stdout
        der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key, check=True,
                             capture_output=True).stdout
        digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                                capture_output=True).stdout
        return base64.b64encode(digest).decode()

    def request(self, method, path, body=None, source="127.0.0.1", headers=None):
        connection = http.client.HTTPSConnection("localhost", self.port, timeout=30, context=self.context,
                                                 source_address=(source, 0))
        return exchange(connection, method, path, body, headers)

    def stop(self):
        stop_nginx(self.dir)




if __name__ == "__main__":
    front = Nginx(int(sys.argv[1]))
    try:
        print(front.port, front.cert, front.spki(), flush=True)
        sys.stdin.read()
    finally:
        front.stop()
