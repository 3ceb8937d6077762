"""scripts/publish: the page's files and their fresh packed copies written to
a folder with the headers static hosts read (.htaccess for Apache, _headers
for Netlify and Cloudflare Pages): the content types, the packed copy sent
in place of its file with its Content-Encoding, and the cache rules for
names with and without a digest; a folder it did not write is never
overwritten.

Run by ctest (tests/CMakeLists.txt) or directly: python3 tests/scripts/publish_test.py
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PUBLISH = os.path.join(ROOT, "scripts", "publish")


def write(path, data, mtime=None):
    with open(path, "wb") as f:
        f.write(data)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


class Publish(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.page = os.path.join(self.tmp.name, "page")
        os.makedirs(os.path.join(self.page, "sub"))
        now = time.time()
        for name, data in [("index.html", b"<p>page</p>"), ("game.wasm", b"\0asm"), ("sw.js", b"//"),
                           ("manifest.webmanifest", b"{}"), ("art.0123abcd.png", b"png")]:
            write(os.path.join(self.page, name), data, now - 10)
        for name in ("game.wasm", "index.html"):
            write(os.path.join(self.page, name + ".br"), b"br", now)
            write(os.path.join(self.page, name + ".gz"), b"gz", now)
        write(os.path.join(self.page, "sw.js.br"), b"stale", now - 100)  # older than its file
        os.symlink(os.path.join(self.tmp.name, "elsewhere"), os.path.join(self.page, "link.js"))
        self.out = os.path.join(self.tmp.name, "out")

    def tearDown(self):
        self.tmp.cleanup()

    def publish(self, *args):
        return subprocess.run([PUBLISH, *args], capture_output=True, text=True, timeout=30)

    def read(self, name):
        with open(os.path.join(self.out, name)) as f:
            return f.read()

    def test_writes_the_files_the_packed_copies_and_the_headers(self):
        r = self.publish(self.out, "--page", self.page)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(self.out)), [
            ".htaccess", ".stockroom-published", "_headers", "art.0123abcd.png", "game.wasm", "game.wasm.br",
            "game.wasm.gz", "index.html", "index.html.br", "index.html.gz", "manifest.webmanifest", "sw.js"])
        apache, netlify = self.read(".htaccess"), self.read("_headers")
        for line in ["AddType application/wasm .wasm", "AddType application/manifest+json .webmanifest",
                     "AddType text/javascript .js", "RemoveEncoding .br .gz",
                     r"RewriteCond %{HTTP:Accept-Encoding} \bbr\b",
                     r"RewriteRule ^(game\.wasm|index\.html)$ $1.br [L]",
                     r"RewriteRule ^(game\.wasm|index\.html)$ $1.gz [L]",
                     r"RewriteRule ^game\.wasm\.br$ - [T=application/wasm,E=no-gzip:1,E=no-brotli:1]",
                     "Header set Content-Encoding br", "Header set Content-Encoding gzip",
                     "Header append Vary Accept-Encoding", 'Header set Cache-Control "no-cache"',
                     'Header set Cache-Control "public, max-age=31536000, immutable"']:
            with self.subTest(apache=line):
                self.assertIn(line, apache)
        self.assertNotIn("sw\\.js.br", apache, "a stale packed copy is not offered")
        # One rule a file: its type, and its cache rule by its name.
        rules = dict(re.findall(r"^(/\S*)\n((?:  .*\n)+)", netlify, re.M))
        cases = [
            ("/", None, "no-cache"),
            ("/game.wasm", "application/wasm", "no-cache"),
            ("/sw.js", "text/javascript", "no-cache"),
            ("/manifest.webmanifest", "application/manifest+json", "no-cache"),
            ("/index.html", "text/html; charset=utf-8", "no-cache"),
            ("/art.0123abcd.png", "image/png", "public, max-age=31536000, immutable"),
        ]
        for path, kind, cache in cases:
            with self.subTest(netlify=path):
                self.assertIn(path, rules)
                if kind:
                    self.assertIn(f"  Content-Type: {kind}\n", rules[path])
                self.assertIn(f"  Cache-Control: {cache}\n", rules[path])

    def test_writes_only_into_a_new_folder_or_one_it_wrote(self):
        self.assertEqual(self.publish(self.out, "--page", self.page).returncode, 0)
        write(os.path.join(self.out, "left.txt"), b"from the run before")
        self.assertEqual(self.publish(self.out, "--page", self.page).returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.out, "left.txt")), "its own folder is written anew")
        mine = os.path.join(self.tmp.name, "mine")
        os.makedirs(mine)
        write(os.path.join(mine, "notes.txt"), b"keep me")
        cases = [
            ([mine, "--page", self.page], 2, "did not write"),
            ([os.path.join(self.tmp.name, "none"), "--page", os.path.join(self.tmp.name, "nothing")], 1, "no page"),
            ([self.page, "--page", self.page], 2, "page folder"),
            ([os.path.join(self.page, "sub"), "--page", self.page], 2, "page folder"),
            ([os.path.join(mine, "notes.txt"), "--page", self.page], 2, "not a folder"),
            (["--page", self.page], 2, "give the folder"),
        ]
        for args, code, words in cases:
            with self.subTest(args=args):
                r = self.publish(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(words, r.stderr)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
        with open(os.path.join(mine, "notes.txt"), "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        self.assertTrue(os.path.isfile(os.path.join(self.page, "index.html")), "the page is left as it was")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:])
