"""The local page server (scripts/serve): only regular files inside the
page folder, no listings, idle and trickling connections dropped, a bound
on connections served at once, a refused empty host, precompressed files
sent gzip-encoded to browsers that take them, reloads answered "not
modified", and a one-line error for a port already taken.

Run by ctest (tests/CMakeLists.txt) or directly: python3 tests/scripts/serve_test.py
"""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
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

    def test_sends_the_packed_copy_to_browsers_that_take_gzip(self):
        cases = [
            ("gzip, deflate, br", True),
            ("br;q=1.0, gzip;q=0.8", True),
            ("*", True),
            ("gzip;q=0", False),
            ("br", False),
            (None, False),
        ]
        for accept, packed in cases:
            with self.subTest(accept=accept):
                status, body, headers = self.get("/game.js", {"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/javascript")
                self.assertEqual(headers["Vary"], "Accept-Encoding")
                if packed:
                    self.assertEqual(headers["Content-Encoding"], "gzip")
                    self.assertEqual(gzip.decompress(body), self.program)
                    self.assertEqual(int(headers["Content-Length"]), len(body))
                    self.assertEqual(int(headers["X-Decoded-Length"]), len(self.program))
                else:
                    self.assertIsNone(headers["Content-Encoding"])
                    self.assertEqual(body, self.program)
        # A packed copy older than its file is not what the file now holds.
        status, body, headers = self.get("/old.js", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, body, headers["Content-Encoding"]), (200, b"new", None))
        # No packed copy: the file as it is.
        status, body, headers = self.get("/index.html", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, body, headers["Content-Encoding"]), (200, b"<p>page</p>", None))

    def test_a_reload_of_an_unchanged_file_downloads_nothing(self):
        for accept in ({}, {"Accept-Encoding": "gzip"}):
            with self.subTest(accept=accept):
                status, _, headers = self.get("/game.js", accept)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Cache-Control"], "no-cache", "kept, but checked at every load")
                tag, modified = headers["ETag"], headers["Last-Modified"]
                self.assertTrue(tag and modified)
                status, body, again = self.get("/game.js", {**accept, "If-None-Match": tag})
                self.assertEqual((status, body), (304, b""))
                self.assertEqual(again["ETag"], tag)
                status, body, _ = self.get("/game.js", {**accept, "If-Modified-Since": modified})
                self.assertEqual((status, body), (304, b""))
                status, _, _ = self.get("/game.js", {**accept, "If-None-Match": '"something-else"'})
                self.assertEqual(status, 200, "a changed file comes whole")
        # The packed and the plain answer are told apart by their tags.
        plain = self.get("/game.js")[2]["ETag"]
        packed = self.get("/game.js", {"Accept-Encoding": "gzip"})[2]["ETag"]
        self.assertNotEqual(plain, packed)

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

    def test_bounds_the_connections_served_at_once(self):
        # The server takes connections in order, so the held ones have the
        # slots before the extra one is looked at.
        held = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(LIMIT)]
        extra = socket.create_connection(("127.0.0.1", self.port))
        self.assertTrue(closed_by_peer(extra, TIMEOUT / 2), "a connection beyond the limit is closed at once")
        extra.close()
        for s in held:
            s.close()
        self.assertEqual(self.get("/")[0], 200, "served again once the slots are free")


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
        with tempfile.TemporaryDirectory() as page:
            with open(os.path.join(page, "index.html"), "w") as f:
                f.write("x")
            proc = subprocess.Popen([SERVE, "--dir", page, "--host", "0.0.0.0", "--port", "0", "--quiet"],
                                    stdout=subprocess.PIPE, text=True)
            try:
                first = proc.stdout.readline()
                second = proc.stdout.readline()
            finally:
                proc.terminate()
                proc.wait(10)
                proc.stdout.close()
            self.assertIn("warning", first)
            self.assertIn("visible", first)
            self.assertIn("http://0.0.0.0:", second)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:])
