"""The local page server (scripts/serve): only regular files inside the
page folder, no listings, malformed requests answered 400, idle and
trickling connections dropped, a bound on connections open at once that
still lets a new client in while slow ones hold every place, a refused
empty host, precompressed files sent brotli- or gzip-encoded to browsers
that take them, reloads answered "not modified", a one-line error for a port
already taken, and the machine's own addresses when serving every interface.

Run by ctest (tests/CMakeLists.txt) or directly: python3 tests/scripts/serve_test.py
"""
import email.utils
import gzip
import http.client
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(ROOT, "scripts", "serve")
TIMEOUT = 2.0  # the server's idle timeout in these tests
LIMIT = 4      # connections served at once


def closed_by_peer(sock, within):
    """True when the server closes `sock` within `within` seconds."""
    sock.settimeout(within)
    try:
        while True:
            data = sock.recv(4096)
            if not data:
                return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.page = os.path.join(base, "page")
        os.makedirs(os.path.join(cls.page, "sub"))
        with open(os.path.join(cls.page, "index.html"), "w") as f:
            f.write("<p>page</p>")
        with open(os.path.join(cls.page, "game.wasm"), "wb") as f:
            f.write(b"\0asm")
        with open(os.path.join(cls.page, "sw.js"), "w") as f:
            f.write("// worker")
        with open(os.path.join(cls.page, "manifest.webmanifest"), "w") as f:
            f.write("{}")
        # The build's packed copies: a fresh one and a stale one (older than
        # its file, as after an edit without a rebuild).
        cls.program = b"program " * 1000
        with open(os.path.join(cls.page, "game.js"), "wb") as f:
            f.write(cls.program)
        with open(os.path.join(cls.page, "game.js.gz"), "wb") as f:
            f.write(gzip.compress(cls.program))
        # The server sends the build's .br as it is (no brotli here to check
        # it with): any bytes stand for it.
        cls.brotli = b"brotli stand-in"
        with open(os.path.join(cls.page, "game.js.br"), "wb") as f:
            f.write(cls.brotli)
        with open(os.path.join(cls.page, "old.js.gz"), "wb") as f:
            f.write(gzip.compress(b"old"))
        with open(os.path.join(cls.page, "old.js"), "wb") as f:
            f.write(b"new")
        past = time.time() - 100
        os.utime(os.path.join(cls.page, "old.js.gz"), (past, past))
        with open(os.path.join(base, "secret.txt"), "w") as f:
            f.write("secret")
        os.makedirs(os.path.join(base, "outside"))
        with open(os.path.join(base, "outside", "index.html"), "w") as f:
            f.write("outside")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.page, "leak.txt"))
        os.symlink(os.path.join(base, "outside"), os.path.join(cls.page, "out"))
        os.symlink("index.html", os.path.join(cls.page, "alias.html"))
        cls.proc = subprocess.Popen(
            [SERVE, "--host", "127.0.0.1", "--port", "0", "--dir", cls.page,
             "--timeout", str(TIMEOUT), "--max-connections", str(LIMIT), "--quiet"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.banner = cls.proc.stdout.readline()
        cls.port = int(cls.banner.rsplit(":", 1)[1].strip().rstrip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdout.close()
        cls.proc.stderr.close()
        cls.tmp.cleanup()

    def get(self, path, headers=None):
        # A connection closed unanswered means every slot was taken (another
        # test's connections are still being let go): try again.
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", headers=headers or {})
        for _ in range(100):
            try:
                with urllib.request.urlopen(request, timeout=10) as r:
                    return r.status, r.read(), r.headers
            except urllib.error.HTTPError as e:
                return e.code, e.read(), e.headers
            except (ConnectionError, http.client.RemoteDisconnected):
                time.sleep(0.1)
        self.fail(f"GET {path}: every connection was closed unanswered")

    def test_says_where_it_listens(self):
        self.assertIn(f"http://127.0.0.1:{self.port}/", self.banner)

    def test_serves_files_inside_the_folder_and_nothing_else(self):
        cases = [
            ("/", 200, b"<p>page</p>"),
            ("/index.html", 200, b"<p>page</p>"),
            ("/alias.html", 200, b"<p>page</p>"),  # a link that stays inside
            ("/game.wasm", 200, b"\0asm"),
            ("/leak.txt", 404, None),              # a link to a file outside
            ("/out/", 404, None),                  # a link to a folder outside
            ("/out/index.html", 404, None),
            ("/sub/", 404, None),                  # a folder without index.html: no listing
            ("/../secret.txt", 404, None),
            ("/%2e%2e/secret.txt", 404, None),
            ("/missing", 404, None),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got, data, _ = self.get(path)
                self.assertEqual(got, status)
                if body is not None:
                    self.assertEqual(data, body)
        _, _, headers = self.get("/game.wasm")
        self.assertEqual(headers["Content-Type"], "application/wasm")
        # The service worker and the manifest, with the types browsers want
        # (a worker must be served as JavaScript to register).
        for path, kind in [("/sw.js", "text/javascript"),
                           ("/manifest.webmanifest", "application/manifest+json")]:
            with self.subTest(path=path):
                got, _, headers = self.get(path)
                self.assertEqual((got, headers["Content-Type"]), (200, kind))

    def test_sends_the_packed_copy_the_browser_takes(self):
        cases = [
            ("gzip, deflate, br", "br"),
            ("br;q=1.0, gzip;q=0.8", "br"),
            ("gzip, deflate", "gzip"),
            ("br;q=0, gzip", "gzip"),
            ("*", "br"),
            ("*;q=0.5, br;q=0", "gzip"),
            ("gzip;q=0", None),
            ("identity", None),
            (None, None),
        ]
        for accept, coding in cases:
            with self.subTest(accept=accept):
                status, body, headers = self.get("/game.js", {"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/javascript")
                self.assertEqual(headers["Vary"], "Accept-Encoding")
                self.assertEqual(headers["Content-Encoding"], coding)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                if coding == "br":
                    self.assertEqual(body, self.brotli)
                elif coding == "gzip":
                    self.assertEqual(gzip.decompress(body), self.program)
                else:
                    self.assertEqual(body, self.program)
                if coding:
                    self.assertEqual(int(headers["X-Decoded-Length"]), len(self.program))
        # A packed copy older than its file is not what the file now holds.
        status, body, headers = self.get("/old.js", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, body, headers["Content-Encoding"]), (200, b"new", None))
        # No packed copy: the file as it is.
        status, body, headers = self.get("/index.html", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, body, headers["Content-Encoding"]), (200, b"<p>page</p>", None))

    def test_a_reload_of_an_unchanged_file_downloads_nothing(self):
        for accept in ({}, {"Accept-Encoding": "gzip"}, {"Accept-Encoding": "br"}):
            with self.subTest(accept=accept):
                status, _, headers = self.get("/game.js", accept)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Cache-Control"], "no-cache", "kept, but checked at every load")
                tag = headers["ETag"]
                self.assertTrue(tag)
                modified = email.utils.formatdate(os.stat(os.path.join(self.page, "game.js")).st_mtime, usegmt=True)
                status, body, again = self.get("/game.js", {**accept, "If-None-Match": tag})
                self.assertEqual((status, body), (304, b""))
                self.assertEqual(again["ETag"], tag)
                status, body, _ = self.get("/game.js", {**accept, "If-Modified-Since": modified})
                self.assertEqual((status, body), (304, b""))
                status, _, _ = self.get("/game.js", {**accept, "If-None-Match": '"something-else"'})
                self.assertEqual(status, 200, "a changed file comes whole")
        # The plain and the packed answers are told apart by their tags.
        tags = {self.get("/game.js", {"Accept-Encoding": a})[2]["ETag"] for a in ("identity", "gzip", "br")}
        self.assertEqual(len(tags), 3)

    def test_answers_a_malformed_request_with_400_and_closes(self):
        cases = [
            (b"GET /\0 HTTP/1.1\r\n\r\n", 400),
            (b"GET /index.html\0 HTTP/1.1\r\n\r\n", 400),
            (b"GET /%00 HTTP/1.1\r\n\r\n", 400),
            (b"GET /index.html%00.png HTTP/1.1\r\n\r\n", 400),
            (b"GET /%0a HTTP/1.1\r\n\r\n", 400),
            (b"GET /%ff HTTP/1.1\r\n\r\n", 400),
            (b"GET index.html HTTP/1.1\r\n\r\n", 400),
            (b"GET / HTTP/1.1 extra\r\n\r\n", 400),
            (b"GET / HTTP/1.1\r\nno colon\r\n\r\n", 400),
            (b"GET / HTTP/1.1\r\nX: " + b"a" * 20000 + b"\r\n\r\n", 431),
            (b"GET / HTTP/2.0\r\n\r\n", 505),
            (b"POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi", 405),
            (b"GET / HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi", 413),
        ]
        for request, status in cases:
            with self.subTest(request=request[:40]):
                with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                    s.sendall(request)
                    answer = b""
                    while chunk := s.recv(65536):
                        answer += chunk
                self.assertTrue(answer.startswith(b"HTTP/1.1 %d " % status), answer[:80])
                self.assertIn(b"\r\nConnection: close\r\n", answer)
        self.assertEqual(self.get("/")[0], 200)

    def test_drops_idle_and_trickling_connections(self):
        idle = socket.create_connection(("127.0.0.1", self.port))
        trickle = socket.create_connection(("127.0.0.1", self.port))
        trickle.settimeout(5)
        start = time.monotonic()
        # A request head sent a byte at a time, each well within the idle
        # timeout, must still be cut off.
        for ch in b"GET / HTTP/1.1\r\nX-Slow: ":
            try:
                trickle.send(bytes([ch]))
            except OSError:
                break
            time.sleep(TIMEOUT / 4)
            if time.monotonic() - start > 8 * TIMEOUT:
                break
        self.assertTrue(closed_by_peer(trickle, 5 * TIMEOUT), "a trickling request head is dropped")
        self.assertTrue(closed_by_peer(idle, 5 * TIMEOUT), "an idle connection is dropped")
        idle.close()
        trickle.close()
        self.assertEqual(self.get("/")[0], 200)

    def test_bounds_the_connections_open_at_once_yet_lets_a_new_one_in(self):
        # Connections that only hold a place: each new one beyond the limit
        # takes the place of the one that has waited longest.
        held = []
        for _ in range(LIMIT + 3):
            held.append(socket.create_connection(("127.0.0.1", self.port)))
            time.sleep(0.05)
        self.assertEqual(self.get("/", {"Connection": "close"})[0], 200, "a new client is answered")
        dropped = [closed_by_peer(s, 0.3) for s in held]
        self.assertEqual(dropped, [True] * 4 + [False] * (LIMIT - 1),
                         "the oldest gave their places up, the newest still hold theirs")
        for s in held:
            s.close()


class SlowClients(unittest.TestCase):
    """49 clients that hold places without using them, against 32 places:
    half send their request heads a byte at a time (slowloris), half ask for
    a large file and never read it (slow readers); each one dropped comes
    back. Meanwhile every normal request is answered at once."""
    SLOW = 49
    NORMAL = 27
    BIG = 4 * 1024 * 1024  # more than the socket buffers on both sides hold

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.tmp.name, "index.html"), "w") as f:
            f.write("<p>page</p>")
        with open(os.path.join(cls.tmp.name, "big.bin"), "wb") as f:
            f.write(os.urandom(cls.BIG))
        # Answers go out at 4 MB/s at the least: a slow reader of the big
        # file is cut off after TIMEOUT + 1 s.
        cls.proc = subprocess.Popen(
            [SERVE, "--host", "127.0.0.1", "--port", "0", "--dir", cls.tmp.name, "--timeout", str(TIMEOUT),
             "--min-rate", "4000000", "--quiet"], stdout=subprocess.PIPE, text=True)
        banner = cls.proc.stdout.readline()
        cls.port = int(banner.rsplit(":", 1)[1].strip().rstrip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdout.close()
        cls.tmp.cleanup()

    def slow_client(self, reader):
        s = socket.socket()
        if reader:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.settimeout(2)
        s.connect(("127.0.0.1", self.port))
        s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n" if reader else b"GET / HTTP/1.1\r\nX-Slow: ")
        return s

    def test_normal_requests_are_answered_while_slow_clients_hold_every_place(self):
        clients = []
        for i in range(self.SLOW):
            clients.append((i % 2 == 0, self.slow_client(i % 2 == 0)))
            time.sleep(0.01)  # one after the other, as clients come
        stop = threading.Event()
        came_back = [0]

        def hold():
            # Trickle a byte into each request head now and then; come back
            # when dropped (bounded: the test stops it).
            while not stop.wait(0.2):
                for n, (reader, s) in enumerate(clients):
                    try:
                        # A byte more of the head, or a blank line after the
                        # request (allowed): either fails once dropped.
                        s.send(b"\r\n" if reader else b"a")
                    except OSError:
                        s.close()
                        try:
                            clients[n] = (reader, self.slow_client(reader))
                            came_back[0] += 1
                        except OSError:
                            pass

        holder = threading.Thread(target=hold)
        holder.start()
        try:
            time.sleep(0.5)
            answered = 0
            failures = []
            for _ in range(self.NORMAL):
                # Within less than the deadline that frees a place anyway.
                conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT / 2)
                try:
                    conn.request("GET", "/")
                    r = conn.getresponse()
                    if (r.status, r.read()) == (200, b"<p>page</p>"):
                        answered += 1
                except (OSError, http.client.HTTPException) as e:
                    failures.append(repr(e))
                finally:
                    conn.close()
                time.sleep(0.05)
            self.assertEqual(answered, self.NORMAL, f"every normal request was answered: {failures}")
            self.assertGreater(came_back[0], 0, "slow clients were dropped and came back meanwhile")
        finally:
            stop.set()
            holder.join()
            for _, s in clients:
                s.close()

    def test_a_slow_reader_is_cut_off_by_the_answer_deadline(self):
        reader = self.slow_client(True)
        try:
            start = time.monotonic()
            deadline = TIMEOUT + self.BIG / 4e6
            while time.monotonic() - start < 3 * deadline:
                try:
                    reader.send(b"\r\n")  # fails once the server has cut it off
                except OSError:
                    break
                time.sleep(0.2)
            waited = time.monotonic() - start
            self.assertGreater(waited, deadline * 0.9, "not before its deadline")
            self.assertLess(waited, 3 * deadline, "cut off after its deadline")
        finally:
            reader.close()


class Flags(unittest.TestCase):
    def run_serve(self, *args):
        with tempfile.TemporaryDirectory() as page:
            with open(os.path.join(page, "index.html"), "w") as f:
                f.write("x")
            return subprocess.run([SERVE, "--dir", page, *args], capture_output=True, text=True, timeout=10)

    def test_an_empty_host_is_refused(self):
        for args in (["--host="], ["--host", ""], ["--host", " "]):
            with self.subTest(args=args):
                r = self.run_serve(*args, "--port", "0")
                self.assertEqual(r.returncode, 2)
                self.assertIn("--host", r.stderr)

    def test_a_port_already_taken_is_one_line(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        try:
            r = self.run_serve("--host", "127.0.0.1", "--port", str(taken.getsockname()[1]))
        finally:
            taken.close()
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, "")
        lines = r.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, r.stderr)
        self.assertIn("already in use", lines[0])
        self.assertIn("--port", lines[0])

    def test_every_interface_is_served_only_with_a_warning(self):
        # This machine's addresses, as `hostname -I` lists them (none: not checked).
        try:
            own = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=10).stdout.split()
        except OSError:
            own = None
        with tempfile.TemporaryDirectory() as page:
            with open(os.path.join(page, "index.html"), "w") as f:
                f.write("x")
            proc = subprocess.Popen([SERVE, "--dir", page, "--host", "0.0.0.0", "--port", "0", "--quiet"],
                                    stdout=subprocess.PIPE, text=True)
            try:
                first = proc.stdout.readline()
                second = proc.stdout.readline()
                lines = []
                while not (lines and "HTTPS" in lines[-1]):
                    lines.append(proc.stdout.readline())
                    self.assertTrue(lines[-1], "the banner ends with the note on HTTPS")
            finally:
                proc.terminate()
                proc.wait(10)
                proc.stdout.close()
            self.assertIn("warning", first)
            self.assertIn("visible", first)
            self.assertIn("http://localhost:", second)
            rest = "".join(lines)
            self.assertNotIn("0.0.0.0:", rest)
            self.assertIn("HTTPS", lines[-1])
            self.assertIn("localhost", lines[-1])
            for line in lines[:-1]:
                # Every address printed is one of this machine's own.
                found = re.search(r"http://([0-9.]+):", line)
                if found and own is not None:
                    self.assertIn(found[1], own, line)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:])
