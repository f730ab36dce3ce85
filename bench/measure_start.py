#!/usr/bin/env python3
"""From exec to the first question on a pty, with sound and with --mute,
side by side in one run (15 runs each, interleaved): the first screen must
not wait for the sound device.

Usage: measure_start.py ZYRAN47 [--runs N]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import tempfile
import termios
import time


def first_question(binary, args):
    folder = tempfile.mkdtemp(prefix="zyran-start-")
    try:
        started = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(folder)
            os.execve(binary, [binary] + args, dict(os.environ, TERM="xterm-256color"))
        seen = b""
        while b"Do you want ANSI graphics?" not in seen:
            ready, _, _ = select.select([fd], [], [], 5)
            if not ready:
                raise RuntimeError("no first question")
            try:
                seen += os.read(fd, 65536)
            except OSError:
                raise RuntimeError("the game ended first: %r" % seen[-200:])
        elapsed = time.perf_counter() - started
        os.kill(pid, 15)
        os.waitpid(pid, 0)
        os.close(fd)
        return elapsed * 1000
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    sound, mute = [], []
    for _ in range(args.runs):
        sound.append(first_question(binary, []))
        mute.append(first_question(binary, ["--mute"]))
    print("exec to the first question, %d runs each: with sound median %.1f ms (%.1f-%.1f), "
          "--mute median %.1f ms (%.1f-%.1f); goal: sound within 1.25 x mute + 2 ms = %.1f ms: %s"
          % (args.runs, statistics.median(sound), min(sound), max(sound), statistics.median(mute), min(mute),
             max(mute), 1.25 * statistics.median(mute) + 2,
             "met" if statistics.median(sound) <= 1.25 * statistics.median(mute) + 2 else "NOT met"))


if __name__ == "__main__":
    main()
