#!/usr/bin/env python3
"""Serves the built page (make serve), compressed: a file that the build
wrote a .gz of goes out as that, to a browser that takes gzip, so a player
on a slow line fetches a third of the bytes. Any server that serves such
files does the same (nginx's gzip_static, Caddy's precompressed).

Usage: serve.py [FOLDER] [--port N]   (FOLDER: build-web; N: 8000)
"""
import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".json": "application/json", ".svg": "image/svg+xml"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (takes_gzip and os.path.isfile(packed) and os.path.isfile(path)):
            return super().send_head()
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return f


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", nargs="?", default="build-web")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    with http.server.ThreadingHTTPServer(("", args.port), handler) as server:
        print("serving %s at http://localhost:%d/ (compressed)" % (args.folder, args.port))
        server.serve_forever()


if __name__ == "__main__":
    main()
