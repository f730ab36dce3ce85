#!/usr/bin/env python3
"""Measures the real binary on a pseudo-terminal: CPU of an idle game at
Press Any Key and at Call: (over 10 s each), the bytes sent to the
terminal for one typed character at Call:, and CPU while CompuChat's users
talk under its music (the game waits between their lines, it must not spin).

Usage: measure_terminal.py path/to/zyran47 [--seconds N]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import struct
import tempfile
import termios
import time


def read_until_quiet(fd, quiet=0.4, limit=5.0, answer=None):
    """What the game sends until it falls quiet; `answer` sees each chunk
    (to reply to the terminal queries in it)."""
    data = b""
    deadline = time.time() + limit
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        if answer:
            answer(chunk)
        data += chunk
    return data


def cpu_seconds(pid):
    """The process's CPU time in clock ticks (a hundredth of a second), with
    the threads that have ended."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def thread_seconds(pid):
    """Each living thread's CPU time, to the nanosecond."""
    times = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                times[task] = int(f.read().split()[0]) / 1e9
        except OSError:
            pass
    return times


def cpu_used(pid, before, before_threads):
    # A game that nearly sleeps uses less than a tick in a window: the
    # threads' own times tell it, unless one ended meanwhile and took its
    # time with it.
    threads = thread_seconds(pid)
    if set(before_threads) <= set(threads):
        return sum(threads.values()) - sum(before_threads.values())
    return cpu_seconds(pid) - before


def idle_cpu(pid, fd, seconds):
    before, before_threads = cpu_seconds(pid), thread_seconds(pid)
    start = time.time()
    drawn = 0
    while time.time() - start < seconds:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            drawn += len(os.read(fd, 65536))
    used = cpu_used(pid, before, before_threads)
    return 100.0 * used / (time.time() - start), drawn


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--mute", action="store_true", help="play with --mute")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    workdir = tempfile.mkdtemp(prefix="zyran-bench-")
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(workdir)
        env = dict(os.environ, TERM=args.term, SDL_AUDIODRIVER=os.environ.get("BENCH_AUDIODRIVER", "dummy"))
        os.execve(binary, [binary] + (["--mute"] if args.mute else []), env)
    try:
        read_until_quiet(fd, quiet=1.0)
        # Through the start-up: no ANSI art, the last-play row, no instructions.
        for key in (b"n", b"x", b"n"):
            os.write(fd, key)
            read_until_quiet(fd)
        # Let the opening tune play out: idle means silent too.
        read_until_quiet(fd, quiet=4.0, limit=4.0)
        cpu_key, drawn_key = idle_cpu(pid, fd, args.seconds)
        print("idle at Press Any Key: %.3f%% of a core over %.0f s (%d bytes drawn)" % (cpu_key, args.seconds, drawn_key))
        os.write(fd, b"x")
        read_until_quiet(fd)
        cpu_call, drawn_call = idle_cpu(pid, fd, args.seconds)
        print("idle at Call:: %.3f%% of a core over %.0f s (%d bytes drawn)" % (cpu_call, args.seconds, drawn_call))
        sizes = []
        for ch in b"555-1234":
            os.write(fd, bytes([ch]))
            sizes.append(len(read_until_quiet(fd, quiet=0.3)))
        print("bytes for one typed character at Call:: max %d, each %s" % (max(sizes), sizes))
        os.write(fd, b"\x08" * 8 + b"12\r")
        read_until_quiet(fd)
        cpu_blink, drawn_blink = idle_cpu(pid, fd, args.seconds)
        print("idle at Press Any Key under a blinking line: %.3f%% of a core (%d bytes drawn in %.0f s)"
              % (cpu_blink, drawn_blink, args.seconds))
        os.write(fd, b"x")
        read_until_quiet(fd)
        for line in (b"748-2428\r", b"FREEPASS\r", b"bench\r"):
            os.write(fd, line)
            read_until_quiet(fd)
        # Past the hold for the first notes: then only talk, pauses and music.
        read_until_quiet(fd, quiet=14.0, limit=14.0)
        chat_seconds = max(args.seconds, 20.0)
        cpu_chat, drawn_chat = idle_cpu(pid, fd, chat_seconds)
        print("during the chat: %.3f%% of a core over %.0f s (%d bytes drawn)" % (cpu_chat, chat_seconds, drawn_chat))
    finally:
        os.kill(pid, 15)
        os.waitpid(pid, 0)
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
