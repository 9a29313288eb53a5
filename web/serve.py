#!/usr/bin/env python3
"""Serves the browser build: usage: serve.py --dir SITE [--host ADDR] [--port N]

Files are sent brotli-compressed (the .br beside each file) to browsers that accept it, with the
wasm type browsers need to compile while downloading, and never cached, so a rebuild shows at once.
"""
import argparse
import functools
import http.server
import os
import socket
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json"}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        compressed = path + ".br"
        if not os.path.isfile(path):
            return super().send_head()
        accepts = "br" in self.headers.get("Accept-Encoding", "")
        fresh = os.path.isfile(compressed) and os.path.getmtime(compressed) >= os.path.getmtime(path)
        if not (accepts and fresh):  # a .br older than its file is from an earlier build
            return super().send_head()
        f = open(compressed, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Encoding", "br")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    quiet = False

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build of Vorrel.")
    parser.add_argument("--dir", required=True, help="the site folder (build-web/site)")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (0.0.0.0: the whole network)")
    parser.add_argument("--port", type=int, default=8023)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    SiteHandler.quiet = args.quiet
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.dir}: build it with scripts/web")
    handler = functools.partial(SiteHandler, directory=args.dir)
    http.server.ThreadingHTTPServer.address_family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        port = server.server_address[1]  # --port 0 takes a free one
        shown = "localhost" if args.host in ("127.0.0.1", "::1") else args.host
        print(f"serve.py: Vorrel at http://{shown}:{port}/ (Ctrl+C stops)", flush=True)
        if args.host in ("0.0.0.0", "::"):
            print(f"serve.py: on a phone in the same network, open http://<this computer's address>:{port}/",
                  flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
