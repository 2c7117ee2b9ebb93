#!/usr/bin/env python3
"""A promotion host on 127.0.0.1 for the tests.

Serves a tree written by tools/promo (the configuration
"getAdvertisedGames140.php", whatever its query, the packs and free-edition
files under "KivPackages/", "empty.txt"), logs every request and misbehaves
as asked. Prints "PORT <n>" once it listens.

  promo_host.py --root DIR --log FILE --modes MODE[,MODE...]

Every request of "/empty.txt", the promotion's first at each opening, moves
on to the next mode of the list (the last one stays). Modes:
  good     the tree as it is
  slow     answers nothing for a minute
  drip     sends every answer one byte a second
  mute-config  as good, but never answers the configuration
  mute-redir   as good, but never answers the redirect host ("/redir/")
  zero     as good, but the configuration lists no game
  404, 500 every answer that status
  garbage  the configuration passes its version and then is cut
  digest   every pack with one byte changed (its digest no longer matches)
  picture  every pack with its pictures spoilt, and a configuration whose
           digests match the spoilt packs
  lower    the tree with the configuration's digests in lower case
A POST (the review form's) is read and answered "OK", except in the slow
and mute-redir modes.
The log has one line a request: "<mode> <method> <path>", and one more once
its answer is sent whole: "<mode> SENT <path> <status> <body bytes>".

Except in the slow, 404 and 500 modes, the redirect host's "/redir/" answers
with a final link made of what it read from the query: "game", "t",
"spec_cat" and "ctg", as "https://store.cookgame.invalid/<game>[/video]
[?cat=<spec_cat>][&ctg=<ctg>]" (values as read, percent-encoded again).
"""
import argparse
import hashlib
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from online_service_double import end_with_parent


def spoil_pictures(pack):
    """Every PNG's first data chunk overwritten: the pictures no longer decode."""
    out = bytearray(pack)
    at = out.find(b"IDAT")
    while at >= 0:
        out[at + 4:at + 12] = b"\xff" * 8
        at = out.find(b"IDAT", at + 12)
    return bytes(out)


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def read(self, name):
        root = os.path.realpath(self.server.root)
        path = os.path.realpath(os.path.join(root, name))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def packs(self):
        folder = os.path.join(self.server.root, "KivPackages")
        return [os.path.join("KivPackages", n) for n in sorted(os.listdir(folder))
                if n.endswith(".KIV")] if os.path.isdir(folder) else []

    def body(self, mode, name):
        data = self.read(name)
        if data is None:
            return 404, b"<html><body>Not found</body></html>"
        if name == "getAdvertisedGames140.php":
            if mode == "zero":
                return 200, b"v1.4.0\0\0\0\0"
            if mode == "garbage":
                return 200, data[:10] + b"<html>garbage</html>"
            if mode in ("picture", "lower"):
                for pack in self.packs():
                    whole = self.read(pack)
                    old = hashlib.md5(whole).hexdigest().upper().encode()
                    if mode == "picture":
                        new = hashlib.md5(spoil_pictures(whole)).hexdigest().upper().encode()
                    else:
                        new = old.lower()
                    data = data.replace(old, new)
        elif name.endswith(".KIV"):
            if mode == "digest":
                data = data[:-1] + bytes([data[-1] ^ 0xFF])
            elif mode == "picture":
                data = spoil_pictures(data)
        return 200, data

    @staticmethod
    def redirect(query):
        """The final link of a buy or video link, from its parameters."""
        values = urllib.parse.parse_qs(query, keep_blank_values=True)

        def value(key):
            return urllib.parse.quote(values.get(key, [""])[-1], safe="")

        link = "https://store.cookgame.invalid/" + value("game")
        if value("t") == "video":
            link += "/video"
        if "spec_cat" in values:
            link += "?cat=" + value("spec_cat")
            if "ctg" in values:
                link += "&ctg=" + value("ctg")
        return link.encode()

    def do_GET(self):
        server = self.server
        parts = urllib.parse.urlsplit(self.path)
        path = parts.path
        with server.lock:
            if path == "/empty.txt" and server.openings < len(server.modes):
                server.openings += 1
            mode = server.modes[max(server.openings - 1, 0)]
            with open(server.log, "a") as log:
                log.write("%s GET %s\n" % (mode, self.path))
        if mode == "slow":
            time.sleep(60)
            return
        if (mode == "mute-config" and path == "/getAdvertisedGames140.php") or \
                (mode == "mute-redir" and path.startswith("/redir/")):
            time.sleep(600)
            return
        if mode in ("404", "500"):
            status, data = int(mode), b"<html><body>Error</body></html>"
        elif path == "/redir/":
            status, data = 200, self.redirect(parts.query)
        else:
            status, data = self.body(mode, path.lstrip("/"))
        if mode == "drip":
            head = "HTTP/1.1 %d OK\r\nContent-Length: %d\r\n\r\n" % (status, len(data))
            for byte in head.encode() + data:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(1)
            return
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        with server.lock:
            with open(server.log, "a") as log:
                log.write("%s SENT %s %d %d\n" % (mode, self.path, status, len(data)))

    def do_POST(self):
        """The review form's post: its body read, "OK" answered."""
        server = self.server
        length = int(self.headers.get("Content-Length") or 0)
        self.rfile.read(length)
        with server.lock:
            mode = server.modes[max(server.openings - 1, 0)]
            with open(server.log, "a") as log:
                log.write("%s POST %s\n" % (mode, self.path))
        if mode == "slow" or (mode == "mute-redir" and self.path.startswith("/redir/")):
            time.sleep(600)
            return
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"OK")
        self.wfile.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--modes", default="good")
    args = parser.parse_args()
    threading.Thread(target=end_with_parent, daemon=True).start()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root, server.log = args.root, args.log
    server.modes = args.modes.split(",")
    server.openings = 0
    server.lock = threading.Lock()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
