#!/usr/bin/env python3
"""From exec to the first question on a pty, with sound and with --mute,
side by side in one run (15 runs each, interleaved) with the floor: a
one-line ncursesw program that shows the same question. The first screen
must not wait for the sound device, nor load the sound libraries.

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
import subprocess
import tempfile
import termios
import time


FLOOR_SOURCE = r"""
#include <curses.h>
int main(void) {
    initscr();
    mvaddstr(9, 9, "Do you want ANSI graphics?");
    refresh();
    getch();
    endwin();
    return 0;
}
"""


def build_floor(folder):
    """The one-line ncursesw program, built here with the system's compiler."""
    source = os.path.join(folder, "floor.c")
    with open(source, "w") as f:
        f.write(FLOOR_SOURCE)
    binary = os.path.join(folder, "floor")
    subprocess.run(["cc", "-O2", source, "-o", binary, "-lncursesw"], check=True)
    return binary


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
    scratch = tempfile.mkdtemp(prefix="zyran-floor-")
    try:
        floor_binary = build_floor(scratch)
        sound, mute, floor = [], [], []
        for _ in range(args.runs):
            sound.append(first_question(binary, []))
            mute.append(first_question(binary, ["--mute"]))
            floor.append(first_question(floor_binary, []))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    goal = 1.5 * statistics.median(floor)
    for name, runs in (("with sound", sound), ("--mute", mute), ("one-line ncursesw program", floor)):
        print("exec to the first question, %s: median %.1f ms (%.1f-%.1f) over %d runs"
              % (name, statistics.median(runs), min(runs), max(runs), args.runs))
    print("goal: with sound and muted at most 1.5 x the ncursesw program = %.1f ms: %s" % (
        goal, "met" if max(statistics.median(sound), statistics.median(mute)) <= goal else "NOT met"))


if __name__ == "__main__":
    main()
