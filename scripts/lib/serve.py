"""Static file server for the browser build (see scripts/serve).

Serves the regular files of one folder, with the WebAssembly type. A file
that the build precompressed (NAME.gz beside NAME, at least as new) goes out
gzip-encoded to a browser that accepts it, with the decoded size in
X-Decoded-Length (the page's progress bar counts decoded bytes). Every
answer may be kept by the browser but is checked again on each load
("Cache-Control: no-cache" with an ETag and Last-Modified): a reload of an
unchanged page gets "304 Not Modified" and downloads nothing, and a rebuilt
page is what the next reload shows. It is meant for one developer and a
phone or two, so it stays small and defends itself:

- only regular files whose real path lies inside the folder (a symbolic link
  that leads out of it is "not found"); no directory listings, a folder is
  served through its index.html or not at all;
- a connection that sends nothing for --timeout seconds, or has not sent a
  whole request head within that time, is closed;
- at most --max-connections are served at once; further ones are closed at
  once instead of queueing threads without bound;
- the host must be given (an empty one would mean every interface); the
  address actually listened on is printed, with a warning when the page is
  visible beyond this machine; a port already taken is one line on stderr
  and exit code 1.
"""
import argparse
import email.utils
import errno
import functools
import http.server
import ipaddress
import os
import socket
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def setup(self):
        # The socket timeout closes idle connections; the timer closes those
        # that trickle a request head in byte by byte.
        self.timeout = self.server.idle_timeout
        super().setup()
        self._deadline = threading.Timer(self.server.idle_timeout, self._drop)
        self._deadline.daemon = True
        self._deadline.start()

    def _drop(self):
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def parse_request(self):
        ok = super().parse_request()
        self._deadline.cancel()
        return ok

    def finish(self):
        self._deadline.cancel()
        super().finish()

    def _accepts_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            if name.strip().lower() in ("gzip", "*"):
                q = params.strip().replace(" ", "")
                return not q.startswith("q=") or _quality(q[2:]) > 0
        return False

    def _not_modified(self, tag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return tag in [t.strip() for t in match.split(",")] or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                when = email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                return False
            return int(mtime) <= int(when)
        return False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/") and self._inside(path):
                self.send_response(301)
                self.send_header("Location", self.path.split("?", 1)[0] + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        real = os.path.realpath(path)
        if not self._inside(real) or not os.path.isfile(real):
            self.send_error(404, "File not found")
            return None
        try:
            f = open(real, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            fs = os.fstat(f.fileno())
            body, size, encoded = f, fs.st_size, False
            packed = real + ".gz"
            if self._accepts_gzip() and self._inside(packed) and os.path.isfile(os.path.realpath(packed)):
                ps = os.stat(os.path.realpath(packed))
                if ps.st_mtime >= fs.st_mtime:
                    try:
                        body = open(os.path.realpath(packed), "rb")
                    except OSError:
                        body = f
                    else:
                        size, encoded = ps.st_size, True
            tag = '"%x-%x%s"' % (fs.st_size, int(fs.st_mtime * 1000), "-gz" if encoded else "")
            if self._not_modified(tag, fs.st_mtime):
                if body is not f:
                    body.close()
                f.close()
                self.send_response(304)
                self._validators(tag, fs.st_mtime)
                self.end_headers()
                return None
            if body is not f:
                f.close()
            self.send_response(200)
            self.send_header("Content-type", self.guess_type(real))
            self.send_header("Content-Length", str(size))
            if encoded:
                self.send_header("Content-Encoding", "gzip")
                self.send_header("X-Decoded-Length", str(fs.st_size))
            self._validators(tag, fs.st_mtime)
            self.end_headers()
            return body
        except Exception:
            f.close()
            raise

    def _validators(self, tag, mtime):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(mtime))
        self.send_header("Vary", "Accept-Encoding")

    def _inside(self, path):
        real = os.path.realpath(path)
        return real == self.server.root or real.startswith(self.server.root + os.sep)

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, root, idle_timeout, max_connections, quiet):
        self.root = os.path.realpath(root)
        self.idle_timeout = idle_timeout
        self.quiet = quiet
        self._slots = threading.BoundedSemaphore(max_connections)
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        if not self._slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._slots.release()


def _quality(text):
    try:
        return float(text)
    except ValueError:
        return 0.0


def is_local(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--timeout", type=float, default=5.0,
                        help="seconds a connection may stay idle or take for its request head")
    parser.add_argument("--max-connections", type=int, default=32)
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args()
    if not args.host.strip():
        print("error: --host is empty (give an address, e.g. 127.0.0.1)", file=sys.stderr)
        return 2
    if not 0 <= args.port <= 65535:
        print(f"error: --port {args.port}: expected 0..65535", file=sys.stderr)
        return 2
    if args.timeout <= 0 or args.max_connections < 1:
        print("error: --timeout and --max-connections must be above 0", file=sys.stderr)
        return 2
    if not os.path.isdir(args.dir):
        print(f"error: --dir {args.dir}: not a folder", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = Server((args.host, args.port), handler, args.dir, args.timeout,
                        args.max_connections, args.quiet)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"error: port {args.port} on {args.host} is already in use (another server?); "
                  "stop it or pick another with --port", file=sys.stderr)
        else:
            print(f"error: cannot listen on {args.host}:{args.port}: {e.strerror or e}", file=sys.stderr)
        return 1
    with server:
        host, port = server.server_address[:2]
        shown = f"[{host}]" if ":" in host else host
        if not is_local(args.host):
            print(f"warning: listening on {args.host}: the page is visible to every machine "
                  "on the networks this one is on", flush=True)
        print(f"serving {args.dir} on http://{shown}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
