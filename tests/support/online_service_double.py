#!/usr/bin/env python3
"""A stand-in for the online service on 127.0.0.1.

Answers requests as a script file says, by function id, and logs every
decoded request. Prints "PORT <n>" once it listens.

  online_service_double.py --alphabet A --current FILE [--cert PEM --key PEM]

FILE names, on its one line, the folder that holds "script.json" and
"requests.log"; it is read again for every request, so one double serves
the tests of a program in turn, each with a folder of its own. Without a
folder named there, requests get the default answer and are not logged.

The script (JSON, read again for every request) maps a function id, or
"default", to an answer: {"body": text, "delay": seconds, "status": code,
"mode": "length" | "close" | "chunked" | "early_close", "header_pad": bytes}.
A missing entry answers "f|<id>|r|s|". POSTs to "/redir/..." are logged
whole as "FORM <content type> <body>" and answered by the "default" entry.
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


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def current_folder(self):
        try:
            with open(self.server.current) as f:
                return f.read().strip()
        except OSError:
            return ""

    def write_log(self, line, folder=None):
        folder = self.current_folder() if folder is None else folder
        # A test that has ended takes its folder with it.
        try:
            if folder:
                with open(os.path.join(folder, "requests.log"), "a") as log:
                    log.write(line)
        except OSError:
            pass

    def answer(self, query, method):
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        request = decode(params.get("b", [""])[0], self.server.alphabet)
        version = params.get("v", [""])[0]
        folder = self.current_folder()
        self.write_log("%s %s v=%s\n" % (method, request.replace("\n", " "), version), folder)
        fields = request.split("|")
        function = fields[1] if len(fields) > 1 else ""
        script = {}
        try:
            if folder:
                with open(os.path.join(folder, "script.json")) as f:
                    script = json.load(f)
        except (OSError, ValueError):
            pass
        entry = script.get(function, script.get("default", {}))
        body = entry.get("body", "f|%s|r|s|" % function).encode()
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
        self.answer(urllib.parse.urlsplit(self.path).query, "GET")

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--alphabet", required=True)
    parser.add_argument("--current", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    threading.Thread(target=end_with_parent, daemon=True).start()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.alphabet, server.current = args.alphabet, args.current
    if args.cert:
        # Only a secure double pays for loading the TLS module.
        import ssl

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
