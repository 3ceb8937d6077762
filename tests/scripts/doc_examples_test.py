"""The docs' examples runner (tests/scripts/doc_examples.py): every shell
block of README.md and docs/ is marked, and on a page of its own the runner
fails a command that fails, an unmarked block and a file in the way of a
page's file, runs continued lines as one command, and leaves no file behind.
The examples themselves run in scripts/test, after the release build.

Run by ctest (tests/CMakeLists.txt) or directly: python3 tests/scripts/doc_examples_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUNNER = os.path.join(ROOT, "tests", "scripts", "doc_examples.py")


def run(*args):
    r = subprocess.run([sys.executable, RUNNER, *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, timeout=60)
    return r.returncode, r.stdout


class DocExamples(unittest.TestCase):
    def test_every_shell_block_of_the_docs_is_marked(self):
        code, out = run("--marks-only")
        self.assertEqual(code, 0, out)

    def test_a_page_that_drifts_fails(self):
        with tempfile.TemporaryDirectory() as root:
            page = os.path.join(root, "page.md")

            def write(text):
                with open(page, "w") as f:
                    f.write(text)

            write("""# A page
```json file=data.txt
hello
```
```sh example
grep -q hello data.txt   # the page's file is there
test "$(echo one \\
  two)" = "one two"
```
```sh not-run (a window)
false
```
""")
            code, out = run("--root", root, "page.md")
            self.assertEqual(code, 0, out)
            self.assertIn("doc-examples: 2 passed, 0 failed", out)
            self.assertFalse(os.path.exists(os.path.join(root, "data.txt")), "the page's file is removed")

            write("""```sh example
true
exit 3
```
```bash
echo unmarked
```
```sh not-run
echo no reason
```
""")
            code, out = run("--root", root, "page.md")
            self.assertEqual(code, 1, out)
            self.assertIn("page.md:3: `exit 3` exited 3", out)
            self.assertIn("page.md:5: a ```bash block without a mark", out)
            self.assertIn("page.md:8: `not-run` needs a reason", out)
            self.assertIn("doc-examples: 1 passed, 3 failed", out)

            write("""```json file=data.txt
new
```
```sh example
true
```
""")
            with open(os.path.join(root, "data.txt"), "w") as f:
                f.write("mine")
            code, out = run("--root", root, "page.md")
            self.assertEqual(code, 1, out)
            self.assertIn("data.txt is in the way", out)
            with open(os.path.join(root, "data.txt")) as f:
                self.assertEqual(f.read(), "mine", "a file of the user's is never overwritten")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:])
