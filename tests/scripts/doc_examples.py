#!/usr/bin/env python3
"""Runs the shell examples of README.md and docs/*.md, so that a page that
drifts from the program fails the tests.

A fenced block's info string says what the block is (see the README's
"Examples in the docs"):

  ```sh example         run: each command, from the repository root, must exit 0
  ```sh not-run REASON  shown only: a window, a server, a long run, a synopsis
  ```json file=NAME     written to NAME in the repository root while the page's
                        examples run (NAME must not exist already), then removed

Every sh, bash, shell or console block says example or not-run: one that says
neither is an error, so a new command cannot slip in untested. A command may
go on over several lines with a backslash at the end; a # comment ends it.
Commands run with bash (-e, -o pipefail), without a display, with the release
build's program on PATH as `stockroom`.

  tests/scripts/doc_examples.py [--marks-only] [--root DIR] [PAGE.md...]

With --marks-only the blocks' marks are checked and nothing runs. Without
pages: README.md and docs/*.md under the root. Exits 1 when anything fails.
"""
import argparse
import os
import re
import subprocess
import sys
import time
from pathlib import Path

SHELLS = {"sh", "bash", "shell", "console"}
TIMEOUT = 900  # seconds for one command; a build from nothing fits


class Block:
    def __init__(self, page, line, info, text):
        self.page, self.line, self.text = page, line, text
        words = info.split()
        self.lang = words[0] if words else ""
        self.marks = words[1:]

    def where(self, offset=0):
        return f"{self.page}:{self.line + offset}"


def blocks(page, text):
    """The fenced blocks of a Markdown text, with the line of their first line."""
    found, lines, i = [], text.split("\n"), 0
    while i < len(lines):
        m = re.match(r"^(\s*)(```+|~~~+)(.*)$", lines[i])
        if not m:
            i += 1
            continue
        indent, fence, info = m.group(1), m.group(2), m.group(3).strip()
        body, j = [], i + 1
        while j < len(lines) and not re.match(r"^\s*" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$",
                                              lines[j]):
            body.append(lines[j][len(indent):] if lines[j].startswith(indent) else lines[j])
            j += 1
        found.append(Block(page, i + 2, info, "\n".join(body) + "\n"))
        i = j + 1
    return found


def commands(block):
    """(line offset, command) for each command of a block: continued lines
    joined, blank and comment-only lines skipped."""
    out, current, start = [], "", 0
    for n, line in enumerate(block.text.split("\n")):
        if not current:
            start = n
            if not line.strip() or line.strip().startswith("#"):
                continue
        if line.endswith("\\"):
            current += line[:-1] + " "
            continue
        current += line
        out.append((start, current.strip()))
        current = ""
    if current.strip():
        out.append((start, current.strip()))
    return out


def check_marks(block):
    """A problem with a block's marks, or None."""
    if block.lang in SHELLS:
        kinds = [m for m in block.marks if m in ("example", "not-run")]
        if not kinds:
            return (f"{block.where(-1)}: a ```{block.lang} block without a mark: put `example` (the tests "
                    f"run it) or `not-run REASON` after the language")
        if len(kinds) != 1 or block.marks[0] != kinds[0]:
            return f"{block.where(-1)}: `example` or `not-run`, right after the language, not both"
        if kinds[0] == "not-run" and len(block.marks) < 2:
            return f"{block.where(-1)}: `not-run` needs a reason after it (a window, a server, ...)"
    for m in block.marks:
        if m.startswith("file="):
            name = m[len("file="):]
            if not re.fullmatch(r"[A-Za-z0-9_.-]+", name) or name.startswith("."):
                return f"{block.where(-1)}: file={name}: a plain file name (letters, digits, _ . -)"
    return None


def environment(root):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env["PATH"] = str(root / "build/release/src/app") + os.pathsep + env.get("PATH", "")
    return env


def run_page(root, page, page_blocks, env):
    """Runs a page's examples; (passed, failures)."""
    passed, failures, written = 0, [], []
    try:
        for b in page_blocks:
            for m in b.marks:
                if m.startswith("file="):
                    path = root / m[len("file="):]
                    if path.exists():
                        failures.append(f"{b.where(-1)}: {path.name} is in the way of the page's file; "
                                        f"move it away")
                        return passed, failures
                    path.write_text(b.text)
                    written.append(path)
        for b in page_blocks:
            if b.lang not in SHELLS or b.marks[:1] != ["example"]:
                continue
            for offset, command in commands(b):
                start = time.monotonic()
                try:
                    r = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", command], cwd=root, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, timeout=TIMEOUT)
                    code, output = r.returncode, r.stdout
                except subprocess.TimeoutExpired as e:
                    code, output = f"no end within {TIMEOUT} s", e.stdout or b""
                took = time.monotonic() - start
                if code == 0:
                    passed += 1
                    print(f"ok    {b.where(offset)}  {command}  ({took:.1f} s)", flush=True)
                else:
                    tail = output.decode(errors="replace").rstrip().split("\n")[-15:]
                    failures.append(f"{b.where(offset)}: `{command}` exited {code}:\n    " + "\n    ".join(tail))
                    print(f"FAIL  {b.where(offset)}  {command}  (exit {code}, {took:.1f} s)", flush=True)
    finally:
        for path in written:
            path.unlink(missing_ok=True)
    return passed, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--marks-only", action="store_true")
    parser.add_argument("--root", default=str(Path(__file__).resolve().parents[2]))
    parser.add_argument("pages", nargs="*")
    args = parser.parse_args()
    root = Path(args.root).resolve()
    pages = [Path(p) for p in args.pages] or [root / "README.md", *sorted((root / "docs").glob("*.md"))]

    problems, found = [], []
    for page in pages:
        path = page if page.is_absolute() else root / page
        name = os.path.relpath(path, root)
        page_blocks = blocks(name, path.read_text())
        for b in page_blocks:
            problem = check_marks(b)
            if problem:
                problems.append(problem)
        found.append((name, page_blocks))
    for p in problems:
        print(p)
    examples = sum(len(commands(b)) for _, bs in found for b in bs
                   if b.lang in SHELLS and b.marks[:1] == ["example"])
    if args.marks_only:
        print(f"doc-examples: {examples} commands marked to run; {len(problems)} blocks wrongly marked")
        return 1 if problems else 0

    env, passed, failures = environment(root), 0, []
    for name, page_blocks in found:
        p, f = run_page(root, name, page_blocks, env)
        passed += p
        failures += f
    for f in failures:
        print(f)
    print(f"doc-examples: {passed} passed, {len(failures) + len(problems)} failed")
    return 1 if failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())
