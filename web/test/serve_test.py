#!/usr/bin/env python3
"""scripts/serve.py sends a file's gzip to a browser that takes gzip, with
the file's own type, and the file itself to one that does not."""
import gzip
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve.py")


class Serve(unittest.TestCase):
    def test_a_gzip_beside_a_file_goes_to_a_browser_that_takes_it(self):
        with tempfile.TemporaryDirectory() as folder:
            body = b"\x00asm" + bytes(range(256)) * 40
            for name in ("zyran47.wasm", "index.html"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(body)
                with open(os.path.join(folder, name + ".gz"), "wb") as f:
                    f.write(gzip.compress(body))
            with open(os.path.join(folder, "art.json"), "wb") as f:
                f.write(b"[]")
            with socket.socket() as probe:
                probe.bind(("127.0.0.1", 0))
                port = probe.getsockname()[1]
            server = subprocess.Popen([sys.executable, SERVE, folder, "--port", str(port)], stdout=subprocess.DEVNULL)
            try:
                def get(name, encoding):
                    request = urllib.request.Request("http://127.0.0.1:%d/%s" % (port, name),
                                                     headers={"Accept-Encoding": encoding} if encoding else {})
                    for _ in range(50):
                        try:
                            with urllib.request.urlopen(request) as reply:
                                return reply.headers, reply.read()
                        except OSError:
                            time.sleep(0.1)
                    self.fail("the server never answered")

                headers, sent = get("zyran47.wasm", "gzip, deflate, br")
                self.assertEqual(headers["Content-Encoding"], "gzip")
                self.assertEqual(headers["Content-Type"], "application/wasm")
                self.assertEqual(gzip.decompress(sent), body)
                headers, sent = get("", "gzip")
                self.assertEqual((headers["Content-Encoding"], headers["Content-Type"]), ("gzip", "text/html"))
                headers, sent = get("zyran47.wasm", None)
                self.assertIsNone(headers["Content-Encoding"])
                self.assertEqual(sent, body)
                # A file with no gzip beside it goes as it is.
                headers, sent = get("art.json", "gzip")
                self.assertIsNone(headers["Content-Encoding"])
                self.assertEqual(sent, b"[]")
            finally:
                server.terminate()
                server.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
