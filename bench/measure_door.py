#!/usr/bin/env python3
"""Measures the door on a caller's line (a pty, answered as SyncTERM's CTerm
answers): the bytes of the probe and the first question, of the title art
against the art file's own size and of the screens from the title to
Call: (the art apart), each beside its goal; bytes per typed key at Call:,
and the door's CPU while it waits.

Usage: measure_door.py ZYRAN47 ART_FILE [--seconds N]
"""
import argparse
import os
import pty
import re
import shutil
import tempfile

import measure_terminal as terminal

CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;318;2c"


def answer_as_cterm(fd):
    """Replies to the door's size and attribute queries as CTerm does."""
    def answer(chunk):
        if b"\x1b[6n" in chunk:
            os.write(fd, b"\x1b[25;80R")
        if b"\x1b[c" in chunk:
            os.write(fd, CTERM_ATTRIBUTES)
    return answer


def without_music(data):
    """A screen's own bytes: the music strings that came with it taken out."""
    return re.sub(rb"\x1b\[\|[^\x0e]*\x0e", b"", data)


def read_until_quiet(fd, quiet=0.4, limit=5.0):
    return terminal.read_until_quiet(fd, quiet, limit, answer_as_cterm(fd))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("art")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="zyran-door-bench-")
    try:
        shutil.copy(args.art, os.path.join(folder, "ZYRANINT.ANS"))
        drop = os.path.join(folder, "DOOR32.SYS")
        with open(drop, "w") as f:
            f.write("0\r\n0\r\n38400\r\nbench\r\n1\r\nBench\r\nBench\r\n50\r\n60\r\n1\r\n1\r\n")
        pid, fd = pty.fork()
        if pid == 0:
            os.execv(args.binary, [args.binary, "--door", drop, "-C", folder])
        first = without_music(read_until_quiet(fd, quiet=1.0))
        # At 2400 baud a modem carries 240 bytes a second.
        print("probe and first question: %d bytes (goal: at most 250, a second at 2400 baud)" % len(first))
        os.write(fd, b"y")
        art = without_music(read_until_quiet(fd, quiet=0.6))
        art_size = os.path.getsize(args.art)
        print("title art on the line: %d bytes, %.2fx the art file's %d (goal: at most 1.2x)"
              % (len(art), len(art) / art_size, art_size))
        screens = 0
        for key in (b"x", b"x", b"n"):
            os.write(fd, key)
            screens += len(without_music(read_until_quiet(fd)))
        os.write(fd, b"x")
        screens += len(without_music(read_until_quiet(fd, quiet=4.0, limit=4.0)))
        print("the screens from the title to Call:, the art apart: %d bytes (goal: at most 1500)" % screens)
        sizes = []
        for ch in b"555-1234":
            os.write(fd, bytes([ch]))
            sizes.append(len(read_until_quiet(fd, quiet=0.3)))
        print("bytes for one typed character at Call:: max %d, each %s" % (max(sizes), sizes))
        before, before_threads = terminal.cpu_seconds(pid), terminal.thread_seconds(pid)
        drawn = read_until_quiet(fd, quiet=args.seconds, limit=args.seconds)
        used = terminal.cpu_used(pid, before, before_threads)
        print("idle at Call: on the line: %.3f%% of a core over %.0f s (%d bytes sent)"
              % (100 * used / args.seconds, args.seconds, len(drawn)))
        os.kill(pid, 15)
        os.waitpid(pid, 0)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
