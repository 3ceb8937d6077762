"""Static file server for the browser build (see scripts/serve).

Serves the regular files of one folder over HTTP/1.1, with the types the
page needs (WebAssembly, JavaScript, the manifest). A file that the build
precompressed (NAME.br and NAME.gz beside NAME, at least as new) goes out
brotli-encoded to a browser that accepts br, else gzip-encoded to one that
accepts gzip, else as it is; the decoded size is in X-Decoded-Length (the
page's progress bar counts decoded bytes), and every answer says
"Vary: Accept-Encoding". Every answer may be kept by the browser but is
checked again on each load ("Cache-Control: no-cache" with an ETag; a
date in If-Modified-Since is answered too): a reload of an unchanged page
gets "304 Not Modified" and downloads nothing, and a rebuilt page is what
the next reload shows.

It is meant for one developer and a phone or two, and it defends itself
against clients that hold connections without using them. One thread runs
every connection (asyncio), with deadlines of their own:

- a request head (request line and headers, at most 16 KB) must arrive
  whole within --timeout seconds of the connection opening or of the last
  answer on it (idle and trickling clients are closed);
- an answer must be sent within --timeout seconds plus one second per
  --min-rate bytes (a client that reads slowly, or not at all, is closed);
- at most --max-connections are open at once, and a new one always gets a
  place: when all are taken, it takes that of the connection that has
  waited longest for a request head (an idle or trickling client), else of
  the answer that has been going out longest (a slow reader), a connection
  opened or answered a moment ago last;
- only GET and HEAD, without a body; a malformed request (a NUL or a
  control character in the path included) is answered 400 and closed;
- only regular files whose real path lies inside the folder (a symbolic
  link that leads out of it is "not found"); no directory listings, a
  folder is served through its index.html or not at all;
- the host must be given (an empty one would mean every interface). The
  address listened on is printed; on every interface (0.0.0.0 or ::) the
  machine's own network addresses instead, with a warning that the page is
  visible to every machine on those networks and a note that playing
  offline and installing need localhost or HTTPS. A port already taken is
  one line on stderr and exit code 1.
"""
import argparse
import asyncio
import email.utils
import errno
import fcntl
import ipaddress
import os
import socket
import stat
import struct
import sys
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".css": "text/css",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))  # in order of preference
MAX_HEAD = 16 * 1024
MAX_HEADERS = 100
CHUNK = 64 * 1024
REASONS = {200: "OK", 301: "Moved Permanently", 304: "Not Modified", 400: "Bad Request",
           404: "Not Found", 405: "Method Not Allowed", 408: "Request Timeout",
           413: "Content Too Large", 431: "Request Header Fields Too Large",
           505: "HTTP Version Not Supported"}


class BadRequest(Exception):
    def __init__(self, status, why):
        super().__init__(why)
        self.status = status


def accepted(header):
    """The codings of an Accept-Encoding value with a quality above 0."""
    named, star = {}, None
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        if not name:
            continue
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = 0.0
        if name == "*":
            star = q
        else:
            named[name] = q
    return {coding for coding, _ in ENCODINGS if named.get(coding, star or 0.0) > 0}


def resolve_target(target):
    """The parts of a request target's path, decoded and normalised
    ("." dropped, ".." going up but never above the folder)."""
    if not target.startswith("/"):
        raise BadRequest(400, "the target is not a path")
    path = target.split("?", 1)[0].split("#", 1)[0]
    try:
        decoded = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        raise BadRequest(400, "the path is not UTF-8") from None
    if any(ord(c) < 0x20 or ord(c) == 0x7f for c in decoded):
        raise BadRequest(400, "a control character in the path")
    parts = []
    for part in decoded.split("/"):
        if part in ("", "."):
            continue
        if part == "..":
            if parts:
                parts.pop()
            continue
        parts.append(part)
    return path, parts


class Connection:
    """One client: when its current wait began, and in which phase."""

    def __init__(self, writer):
        self.writer = writer
        self.sending = False
        self.since = time.monotonic()

    def phase(self, sending):
        self.sending = sending
        self.since = time.monotonic()


class Server:
    def __init__(self, root, timeout, max_connections, min_rate, quiet):
        self.root = os.path.realpath(root)
        self.timeout = timeout
        self.max_connections = max_connections
        self.min_rate = min_rate
        self.quiet = quiet
        self.open = set()
        self.settle = min(0.25, timeout / 4)  # seconds a connection is new (make_room)

    # -- places ---------------------------------------------------------------

    def make_room(self):
        """Frees a place for a new connection when every one is taken: the
        connection that has waited longest for a request head gives its
        place up (an idle or trickling client), else the one whose answer
        has been going out longest (a slow reader). A connection that has
        just opened or just been answered is taken last: its request may
        be on its way (a client served as usual is done in milliseconds)."""
        if len(self.open) < self.max_connections:
            return
        now = time.monotonic()

        def order(c):
            settled = now - c.since >= self.settle
            return (0 if settled and not c.sending else 1 if settled else 2, c.since)
        victim = min(self.open, key=order)
        self.open.discard(victim)
        cut(victim.writer)

    async def client(self, reader, writer):
        self.make_room()
        conn = Connection(writer)
        self.open.add(conn)
        writer.transport.set_write_buffer_limits(high=CHUNK)
        # Every write goes out at once: held back by Nagle's algorithm, the
        # body after an answer's head would wait for the browser to
        # acknowledge the head, which it delays (about 40 ms an answer on a
        # kept connection).
        try:
            writer.get_extra_info("socket").setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except (OSError, AttributeError):
            pass
        gentle = False  # the last answer went out whole: close without losing it
        try:
            while conn in self.open:
                conn.phase(sending=False)
                try:
                    request = await asyncio.wait_for(self.read_head(reader), self.timeout)
                except BadRequest as e:
                    conn.phase(sending=True)
                    await self.send_error(conn, e.status, str(e))
                    gentle = True
                    break
                if request is None:
                    gentle = True
                    break
                conn.phase(sending=True)
                if not await self.answer(conn, *request):
                    gentle = True
                    break
        except (ConnectionError, asyncio.IncompleteReadError, asyncio.TimeoutError, OSError):
            pass  # a deadline passed, or the client went
        finally:
            if gentle and conn in self.open:
                await self.close_gently(reader, writer)
            self.open.discard(conn)
            cut(writer)

    async def close_gently(self, reader, writer):
        """Ends a connection whose answer is out: our side first, then what
        the client still sends is read and dropped for a moment, so that
        closing with it unread does not reset the connection before the
        client has read the answer."""
        try:
            writer.write_eof()

            async def until_eof():
                while await reader.read(CHUNK):
                    pass
            await asyncio.wait_for(until_eof(), min(1.0, self.timeout))
            writer.close()
        except (ConnectionError, asyncio.IncompleteReadError, asyncio.TimeoutError, OSError):
            pass

    # -- reading --------------------------------------------------------------

    async def read_head(self, reader):
        """(method, target, version, headers) or None when the client is
        done; BadRequest for what cannot be answered."""
        size = 0
        lines = []
        while True:
            try:
                line = await reader.readuntil(b"\n")
            except asyncio.IncompleteReadError as e:
                if not lines and not e.partial:
                    return None
                raise
            except asyncio.LimitOverrunError:
                raise BadRequest(431, "the request head is too large") from None
            size += len(line)
            if size > MAX_HEAD:
                raise BadRequest(431, "the request head is too large")
            if line in (b"\r\n", b"\n"):
                if lines:
                    break
                continue  # blank lines before a request are allowed
            lines.append(line.rstrip(b"\r\n"))
            if len(lines) > MAX_HEADERS + 1:
                raise BadRequest(431, "too many header lines")
        try:
            text = [line.decode("latin-1") for line in lines]
        except UnicodeDecodeError:
            raise BadRequest(400, "undecodable request head") from None
        words = text[0].split(" ")
        if len(words) != 3 or not all(words):
            raise BadRequest(400, "a malformed request line")
        method, target, version = words
        if not version.startswith("HTTP/1."):
            raise BadRequest(505 if version.startswith("HTTP/") else 400, "only HTTP/1.x is served")
        if any(ord(c) <= 0x20 or ord(c) >= 0x7f for c in target):
            raise BadRequest(400, "a control character or a space in the target")
        headers = {}
        for line in text[1:]:
            name, colon, value = line.partition(":")
            if not colon or not name or name != name.strip() or "\0" in value:
                raise BadRequest(400, "a malformed header line")
            key = name.lower()
            value = value.strip()
            headers[key] = headers[key] + ", " + value if key in headers else value
        return method, target, version, headers

    # -- answering ------------------------------------------------------------

    def log(self, conn, request_line, status):
        if self.quiet:
            return
        peer = conn.writer.get_extra_info("peername") or ("-",)
        when = time.strftime("%d/%b/%Y %H:%M:%S")
        print(f'{peer[0]} - - [{when}] "{request_line}" {status}', file=sys.stderr, flush=True)

    async def send(self, conn, status, headers, body=None, size=0, keep=True):
        """Writes an answer (a file object or bytes as body) within the
        answer deadline; False when the connection cannot go on."""
        head = [f"HTTP/1.1 {status} {REASONS[status]}",
                "Date: " + email.utils.formatdate(usegmt=True)]
        head += [f"{k}: {v}" for k, v in headers]
        if not keep:
            head.append("Connection: close")
        conn.writer.write(("\r\n".join(head) + "\r\n\r\n").encode("latin-1"))

        async def body_out():
            if isinstance(body, bytes):
                conn.writer.write(body)
            elif body is not None:
                while True:
                    chunk = body.read(CHUNK)
                    if not chunk:
                        break
                    conn.writer.write(chunk)
                    await conn.writer.drain()
            if not keep:
                conn.writer.transport.set_write_buffer_limits(high=0)  # drained means sent
            await conn.writer.drain()

        # Past the deadline, asyncio.TimeoutError cuts the connection off.
        await asyncio.wait_for(body_out(), self.timeout + size / self.min_rate)
        return keep

    async def send_error(self, conn, status, why, request_line="-", extra=()):
        """Answers an error; the connection ends after it (False)."""
        body = f"{status} {REASONS[status]}: {why}\n".encode()
        self.log(conn, request_line, status)
        return await self.send(conn, status, [("Content-Type", "text/plain; charset=utf-8"),
                                              ("Content-Length", str(len(body))), *extra],
                               body, len(body), keep=False)

    async def answer(self, conn, method, target, version, headers):
        line = f"{method} {target} {version}"
        keep = headers.get("connection", "").lower() != "close" and \
            (version != "HTTP/1.0" or headers.get("connection", "").lower() == "keep-alive")
        if method not in ("GET", "HEAD"):
            return await self.send_error(conn, 405, "only GET and HEAD", line, [("Allow", "GET, HEAD")])
        if "transfer-encoding" in headers or headers.get("content-length", "0") != "0":
            return await self.send_error(conn, 413, "a request body is not taken", line)
        try:
            path, parts = resolve_target(target)
        except BadRequest as e:
            return await self.send_error(conn, e.status, str(e), line)
        full = os.path.join(self.root, *parts)
        if os.path.isdir(full) and self.inside(full):
            if not path.endswith("/"):
                self.log(conn, line, 301)
                return await self.send(conn, 301, [("Location", path + "/"), ("Content-Length", "0")], keep=keep)
            full = os.path.join(full, "index.html")
        real = os.path.realpath(full)
        if not self.inside(real) or not os.path.isfile(real):
            return await self.send_error(conn, 404, "not found", line)
        try:
            plain = open(real, "rb")
        except OSError:
            return await self.send_error(conn, 404, "not found", line)
        with plain:
            info = os.fstat(plain.fileno())
            body, size, coding = plain, info.st_size, None
            offered = accepted(headers.get("accept-encoding", ""))
            for name, suffix in ENCODINGS:
                if name not in offered:
                    continue
                packed = self.packed_copy(real + suffix, info.st_mtime)
                if packed is not None:
                    body, size, coding = packed, os.fstat(packed.fileno()).st_size, name
                    break
            try:
                tag = '"%x-%x%s"' % (info.st_size, int(info.st_mtime * 1000), "-" + coding if coding else "")
                # The tag alone (no Last-Modified: the tag is the stronger
                # check, and every byte of a first visit counts).
                validators = [("Cache-Control", "no-cache"), ("ETag", tag), ("Vary", "Accept-Encoding")]
                if self.not_modified(headers, tag, info.st_mtime):
                    self.log(conn, line, 304)
                    return await self.send(conn, 304, validators, keep=keep)
                described = [("Content-Type", TYPES.get(os.path.splitext(real)[1].lower(),
                                                        "application/octet-stream")),
                             ("Content-Length", str(size))]
                if coding:
                    described += [("Content-Encoding", coding), ("X-Decoded-Length", str(info.st_size))]
                self.log(conn, line, 200)
                return await self.send(conn, 200, described + validators,
                                       None if method == "HEAD" else body, size, keep)
            finally:
                if body is not plain:
                    body.close()

    def packed_copy(self, packed, mtime):
        """The build's packed copy of a file, open, when it is there, inside
        the folder and at least as new as the file."""
        real = os.path.realpath(packed)
        if not self.inside(real):
            return None
        try:
            f = open(real, "rb")
        except OSError:
            return None
        info = os.fstat(f.fileno())
        if not (stat.S_ISREG(info.st_mode) and info.st_mtime >= mtime):
            f.close()
            return None
        return f

    @staticmethod
    def not_modified(headers, tag, mtime):
        match = headers.get("if-none-match")
        if match is not None:
            return match.strip() == "*" or tag in [t.strip() for t in match.split(",")]
        since = headers.get("if-modified-since")
        if since:
            try:
                when = email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                return False
            return int(mtime) <= int(when)
        return False

    def inside(self, path):
        real = os.path.realpath(path)
        return real == self.root or real.startswith(self.root + os.sep)


def cut(writer):
    """Closes a connection at once, dropping what it has not sent (a reset,
    so that the system does not keep sending it either)."""
    try:
        writer.get_extra_info("socket").setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except (OSError, AttributeError, ValueError):
        pass
    writer.transport.abort()


# -- addresses -----------------------------------------------------------------

def is_local(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def is_every_interface(host):
    try:
        return ipaddress.ip_address(host).is_unspecified
    except ValueError:
        return False


def network_addresses(ipv6):
    """This machine's addresses that another device on its networks can
    open, as (interface, address): IPv4 from each interface (Linux's
    SIOCGIFADDR), IPv6 global ones from /proc/net/if_inet6 when asked.
    Loopback and link-local addresses are left out."""
    found = []
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        for _, name in socket.if_nameindex():
            try:
                raw = fcntl.ioctl(probe.fileno(), 0x8915, struct.pack("256s", name[:15].encode()))
            except OSError:
                continue  # no IPv4 address
            address = ipaddress.ip_address(raw[20:24])
            if not (address.is_loopback or address.is_link_local or address.is_unspecified):
                found.append((name, str(address)))
    except (OSError, AttributeError):
        pass
    finally:
        probe.close()
    if ipv6:
        try:
            with open("/proc/net/if_inet6") as f:
                for line in f:
                    fields = line.split()
                    if len(fields) < 6:
                        continue
                    address = ipaddress.ip_address(bytes.fromhex(fields[0]))
                    if not (address.is_loopback or address.is_link_local or address.is_multicast):
                        found.append((fields[5], str(address)))
        except (OSError, ValueError):
            pass
    return found


def url(host, port):
    return f"http://[{host}]:{port}/" if ":" in host else f"http://{host}:{port}/"


def banner(folder, host, port):
    """The lines printed once the server listens."""
    secure = ("offline play and installing need a secure page: http://localhost on this machine, "
              "or HTTPS (scripts/publish; README: \"Putting the page on a static host\")")
    if is_every_interface(host):
        shown = f"[{host}]" if ":" in host else host
        lines = [f"warning: listening on {shown}: the page is visible to every machine "
                 "on the networks this one is on",
                 f"serving {folder} on {url('localhost', port)} (this machine) and:"]
        addresses = network_addresses(ipv6=":" in host)
        lines += [f"  {url(address, port)} ({name})" for name, address in addresses] or \
            ["  (no network address found: is this machine on a network?)"]
        return lines + [secure]
    lines = [f"serving {folder} on {url(host, port)}"]
    if not is_local(host):
        lines.insert(0, f"warning: listening on {host}: the page is visible to every machine "
                        "on the networks this one is on")
        lines.append(secure)
    return lines


def listen(host, port):
    """A listening socket on one address (a name is resolved, its first
    address taken)."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_STREAM)
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if family == socket.AF_INET6 and is_every_interface(host):
            sock.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        sock.bind((host, port))
        sock.listen(128)
        sock.setblocking(False)
    except BaseException:
        sock.close()
        raise
    return sock


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--timeout", type=float, default=5.0,
                        help="seconds a connection may take for its request head, and the answer's "
                             "deadline before the time its size adds")
    parser.add_argument("--max-connections", type=int, default=32)
    parser.add_argument("--min-rate", type=float, default=16384,
                        help="bytes a second an answer goes out at, at the least (its deadline)")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args()
    if not args.host.strip():
        print("error: --host is empty (give an address, e.g. 127.0.0.1)", file=sys.stderr)
        return 2
    if not 0 <= args.port <= 65535:
        print(f"error: --port {args.port}: expected 0..65535", file=sys.stderr)
        return 2
    if not (args.timeout > 0 and args.max_connections >= 1 and args.min_rate > 0) or \
            args.timeout > 3600 or args.max_connections > 1024:
        print("error: --timeout (up to 3600), --max-connections (up to 1024) and --min-rate "
              "must be above 0", file=sys.stderr)
        return 2
    if not os.path.isdir(args.dir):
        print(f"error: --dir {args.dir}: not a folder", file=sys.stderr)
        return 2
    try:
        sock = listen(args.host, args.port)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"error: port {args.port} on {args.host} is already in use (another server?); "
                  "stop it or pick another with --port", file=sys.stderr)
        else:
            print(f"error: cannot listen on {args.host}:{args.port}: {e.strerror or e}", file=sys.stderr)
        return 1
    server = Server(args.dir, args.timeout, args.max_connections, args.min_rate, args.quiet)

    async def run():
        listening = await asyncio.start_server(server.client, sock=sock, limit=MAX_HEAD)
        host, port = sock.getsockname()[:2]
        for line in banner(args.dir, args.host if is_every_interface(args.host) else host, port):
            print(line, flush=True)
        async with listening:
            await listening.serve_forever()

    try:
        asyncio.run(run())
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
