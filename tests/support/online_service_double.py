#!/usr/bin/env python3
"""A stand-in for the online service on 127.0.0.1.

Answers requests as a script file says, by function id, and logs every
decoded request.

  online_service_double.py --alphabet A --folder F [--cert PEM --key PEM]
  online_service_double.py --alphabet A --leases

F holds "script.json" and "requests.log"; the server prints "PORT <n>" once
it listens. With --leases, one process serves the tests of a program in
turn: each line "LEASE <id> <folder>" on its input opens a port of its own
for that folder, printed as "PORT <id> <n>" (the id tells a late answer
from the next lease's), and "END <n>" closes it, so that a
request a test left behind never reaches another test's folder. The
process ends with its input.

The script (JSON, read again for every request) maps a function id, or
"default", to an answer: {"body": text, "delay": seconds, "status": code,
"mode": "length" | "close" | "chunked" | "early_close", "header_pad": bytes,
"hold": true}. A missing entry answers "f|<id>|r|s|". POSTs to "/redir/..."
are logged whole as "FORM <content type> <body>" and answered by the
"default" entry.

An entry with "hold" keeps its answer back until a GET of "/hold/release"
on the same port: each request it holds adds its function id as a line to
"held.log" once it waits, and a release answers every request held then.
Requests still held when the port ends are dropped unanswered.
"""
import argparse
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def decode(text, alphabet):
    values = [alphabet.index(c) for c in text if c in alphabet]
    bits, count, out = 0, 0, bytearray()
    for value in values:
        bits |= value << count
        count += 6
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8
    return out.decode("utf-8", "replace")


class Holds:
    """Answers kept back until the test releases them, so that a request
    stays in flight for as long as a test needs, however loaded the machine."""

    def __init__(self):
        self.condition = threading.Condition()
        self.releases = 0
        self.closed = False

    def wait(self, held):
        """Calls held() once waiting, then waits for a release; False when
        the port ended first."""
        with self.condition:
            # Noted under the lock: a release that follows the note frees this request.
            releases = self.releases
            held()
            self.condition.wait_for(lambda: self.releases != releases or self.closed)
            return not self.closed

    def release(self):
        with self.condition:
            self.releases += 1
            self.condition.notify_all()

    def close(self):
        with self.condition:
            self.closed = True
            self.condition.notify_all()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def write_log(self, line, name="requests.log"):
        # A test that has ended takes its folder with it.
        try:
            with open(os.path.join(self.server.folder, name), "a") as log:
                log.write(line)
        except OSError:
            pass

    def answer(self, query, method):
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        request = decode(params.get("b", [""])[0], self.server.alphabet)
        version = params.get("v", [""])[0]
        self.write_log("%s %s v=%s\n" % (method, request.replace("\n", " "), version))
        fields = request.split("|")
        function = fields[1] if len(fields) > 1 else ""
        script = {}
        try:
            with open(os.path.join(self.server.folder, "script.json")) as f:
                script = json.load(f)
        except (OSError, ValueError):
            pass
        entry = script.get(function, script.get("default", {}))
        body = entry.get("body", "f|%s|r|s|" % function).encode()
        if entry.get("hold") and not self.server.holds.wait(
                lambda: self.write_log(function + "\n", "held.log")):
            self.close_connection = True
            return
        time.sleep(entry.get("delay", 0))
        mode = entry.get("mode", "length")
        self.send_response(entry.get("status", 200))
        self.send_header("Content-Type", "text/plain")
        if entry.get("header_pad"):
            self.send_header("X-Pad", "p" * entry["header_pad"])
        if mode == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(body), 7):
                part = body[i:i + 7]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif mode == "close":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
        elif mode == "early_close":
            self.send_header("Content-Length", str(len(body) + 100))
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        if parts.path == "/hold/release":
            self.server.holds.release()
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.answer(parts.query, "GET")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii", "replace")
        if urllib.parse.urlsplit(self.path).path.startswith("/redir/"):
            # Forms (the promotion's review) are logged as sent.
            self.write_log("FORM %s %s\n" % (self.headers.get("Content-Type", ""), body))
            body = ""
        self.answer(body, "POST")


def end_with_parent():
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def make_server(args, folder):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.alphabet, server.folder = args.alphabet, folder
    server.holds = Holds()
    if args.cert:
        # Only a secure double pays for loading the TLS module.
        import ssl

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def close_server(server):
    # Held requests end first: their threads would otherwise wait for ever.
    server.holds.close()
    server.shutdown()
    server.server_close()


def serve_leases(args):
    servers = {}
    for line in sys.stdin:
        command, _, value = line.strip().partition(" ")
        if command == "LEASE":
            lease, _, folder = value.partition(" ")
            server = make_server(args, folder)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            port = server.server_address[1]
            servers[port] = server
            print("PORT %s %d" % (lease, port), flush=True)
        elif command == "END" and value.isdigit() and int(value) in servers:
            threading.Thread(target=close_server, args=(servers.pop(int(value)),),
                             daemon=True).start()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--alphabet", required=True)
    parser.add_argument("--folder")
    parser.add_argument("--leases", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    threading.Thread(target=end_with_parent, daemon=True).start()
    if args.leases:
        serve_leases(args)
    server = make_server(args, args.folder)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
