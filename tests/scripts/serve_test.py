"""The local page server (scripts/serve): only regular files inside the
page folder, no listings, idle and trickling connections dropped, a bound
on connections served at once, and a refused empty host.

Run by ctest (tests/CMakeLists.txt) or directly: python3 tests/scripts/serve_test.py
"""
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

    def get(self, path):
        # A connection closed unanswered means every slot was taken (another
        # test's connections are still being let go): try again.
        for _ in range(100):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=10) as r:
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
        self.assertEqual(headers["Cache-Control"], "no-store")
        # The service worker and the manifest, with the types browsers want
        # (a worker must be served as JavaScript to register).
        for path, kind in [("/sw.js", "text/javascript"),
                           ("/manifest.webmanifest", "application/manifest+json")]:
            with self.subTest(path=path):
                got, _, headers = self.get(path)
                self.assertEqual((got, headers["Content-Type"]), (200, kind))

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
