"""Writes the browser build's page into a folder to upload to a static HTTPS
host (see scripts/publish).

The page's files go out as they are, with the build's brotli and gzip
copies beside them (NAME.br, NAME.gz; a copy older than its file is
stale and left out), and with the headers the page needs in two forms
that static hosts read:

- .htaccess, for Apache (and hosts built on it): the content types, the
  packed copy a browser takes sent in place of its file with its
  Content-Encoding and "Vary: Accept-Encoding", and the cache rules;
- _headers, for Netlify and Cloudflare Pages (which pack files
  themselves): the content types and the cache rules.

Cache rules: a file whose name carries a digest of its contents (NAME.<hex,
8 or more digits>.EXT) never changes, and is kept for a year; every other
file (index.html, the program, the worker, the manifest, the icons: the
page names none by digest today) may be kept but is checked again at every
load ("no-cache"), so a new build is what the next start loads (the
service worker then takes it whole, see cmake/web/service_worker.js.in).

The folder is made when it does not exist, and written again when an
earlier run of this script made it; any other folder with something in it is
refused, so that nothing of the user's is overwritten.
"""
import argparse
import os
import re
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve import ENCODINGS, TYPES  # noqa: E402  (one list of types and codings for both)

MARK = ".stockroom-published"
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[A-Za-z0-9]+$")
LONG = "public, max-age=31536000, immutable"
CHECKED = "no-cache"


def page_files(page):
    """The regular files of the page folder (nothing under it that is not a
    plain file, no links), as names relative to it, and which of them have
    a fresh packed copy."""
    files, packed = [], {}
    for name in sorted(os.listdir(page)):
        full = os.path.join(page, name)
        info = os.lstat(full)
        if not stat.S_ISREG(info.st_mode) or name.startswith("."):
            continue
        if any(name.endswith(suffix) for _, suffix in ENCODINGS):
            continue
        files.append(name)
        for coding, suffix in ENCODINGS:
            try:
                copy = os.lstat(full + suffix)
            except FileNotFoundError:
                continue
            if stat.S_ISREG(copy.st_mode) and copy.st_mtime >= info.st_mtime:
                packed.setdefault(name, []).append((coding, suffix))
    return files, packed


def type_of(name):
    return TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")


def htaccess(files, packed):
    lines = [
        "# Written by scripts/publish: what Apache needs to serve the Stockroom page.",
        "# Needs mod_mime, mod_rewrite and mod_headers (AllowOverride FileInfo).",
        "Options -Indexes",
        "DirectoryIndex index.html",
        "",
        "<IfModule mod_mime.c>",
    ]
    for ext, kind in sorted(TYPES.items()):
        lines.append(f"  AddType {kind.split(';')[0]} {ext}")
    lines += [
        "  AddCharset utf-8 .html",
        "  # A packed copy is its file's bytes, not a file of its own type.",
        "  RemoveType .br .gz",
        "  RemoveEncoding .br .gz",
        "</IfModule>",
        "",
        "# The packed copy a browser takes, sent in place of its file.",
        "<IfModule mod_rewrite.c>",
        "  RewriteEngine On",
    ]
    for coding, suffix in ENCODINGS:
        names = sorted(n for n, copies in packed.items() if (coding, suffix) in copies)
        if not names:
            continue
        alternatives = "|".join(re.escape(n) for n in names)
        lines += [
            f"  RewriteCond %{{HTTP:Accept-Encoding}} \\b{coding}\\b",
            f"  RewriteRule ^({alternatives})$ $1{suffix} [L]",
        ]
    for name in sorted(packed):
        for _, suffix in packed[name]:
            lines.append(f"  RewriteRule ^{re.escape(name + suffix)}$ - "
                         f"[T={type_of(name).replace('; ', ';')},E=no-gzip:1,E=no-brotli:1]")
    lines += ["</IfModule>", "", "<IfModule mod_headers.c>"]
    for coding, suffix in ENCODINGS:
        lines += [
            f'  <FilesMatch "\\{suffix}$">',
            f"    Header set Content-Encoding {coding}",
            "  </FilesMatch>",
        ]
    lines += [
        "  Header append Vary Accept-Encoding",
        "  # Unhashed names: kept, but checked again at every load.",
        f'  Header set Cache-Control "{CHECKED}"',
        "  # Names with a digest of their contents never change.",
        f'  <FilesMatch "{HASHED.pattern}">',
        f'    Header set Cache-Control "{LONG}"',
        "  </FilesMatch>",
        "  Header set X-Content-Type-Options nosniff",
        "</IfModule>",
        "",
    ]
    return "\n".join(lines)


def netlify_headers(files):
    """One rule a file (the rules of a host add up, so no file is left to a
    catch-all rule that another would contradict)."""
    lines = [
        "# Written by scripts/publish: the Stockroom page's headers for Netlify and",
        "# Cloudflare Pages (which pack the files themselves).",
        "/*",
        "  X-Content-Type-Options: nosniff",
        "/",
        f"  Cache-Control: {CHECKED}",
    ]
    for name in files:
        lines += [f"/{name}", f"  Content-Type: {type_of(name)}",
                  f"  Cache-Control: {LONG if HASHED.search(name) else CHECKED}"]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir", help="the folder to write (made, or one that this script wrote)")
    parser.add_argument("--page", required=True, help="the built page folder")
    args = parser.parse_args()
    page, out = os.path.realpath(args.page), os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(page, "index.html")):
        print(f"error: no page in {args.page}; build it: cmake --build --preset web", file=sys.stderr)
        return 1
    if not args.dir.strip():
        print("error: the folder to write is empty (give one, e.g. build/publish)", file=sys.stderr)
        return 2
    if os.path.realpath(out) == page or os.path.realpath(out).startswith(page + os.sep) or \
            page.startswith(os.path.realpath(out) + os.sep):
        print(f"error: {args.dir} is the page folder or holds it; give another", file=sys.stderr)
        return 2
    if os.path.lexists(out):
        if not os.path.isdir(out) or os.path.islink(out):
            print(f"error: {args.dir} is not a folder", file=sys.stderr)
            return 2
        if os.listdir(out) and not os.path.isfile(os.path.join(out, MARK)):
            print(f"error: {args.dir} has files that scripts/publish did not write; "
                  "give an empty or new folder", file=sys.stderr)
            return 2
        shutil.rmtree(out)
    files, packed = page_files(page)
    os.makedirs(out)
    for name in files:
        shutil.copy2(os.path.join(page, name), os.path.join(out, name))
        for _, suffix in packed.get(name, []):
            shutil.copy2(os.path.join(page, name + suffix), os.path.join(out, name + suffix))
    with open(os.path.join(out, ".htaccess"), "w") as f:
        f.write(htaccess(files, packed))
    with open(os.path.join(out, "_headers"), "w") as f:
        f.write(netlify_headers(files))
    with open(os.path.join(out, MARK), "w") as f:
        f.write("Written by scripts/publish; the next run replaces this folder.\n")
    print(f"wrote {len(files)} files of the page, their packed copies, .htaccess and _headers to {out}")
    print("upload the folder's contents to an HTTPS host (README: \"Putting the page on a static host\")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
