#!/usr/bin/env python3
"""Captures what the real binary sends to SDL2 with SDL's disk audio driver
while the opening tune plays, and compares each note's onset and pitch with
the tune as written: onsets against the scheduled times (relative to the
first note), pitch against equal temperament.

Usage: measure_sound.py path/to/zyran47
"""
import array
import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

RATE = 44100
# The opening tune, O2 T180: (semitone above C, length in quarter notes).
TUNE = [(9, 1), (10, 0.5), (10, 0.5), (10, 0.5), (10, 3), (7, 1), (9, 0.5), (5, 2)]
QUARTER = 60.0 / 180


def frequency(semitone, octave=2):
    return 4186.009 * 2 ** ((octave - 6) + semitone / 12.0)


def drain(fd, seconds):
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def capture(binary, workdir, raw):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(workdir)
        env = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        os.execve(binary, [binary], env)
    drain(fd, 1.0)
    os.write(fd, b"n")  # no ANSI art: the opening tune starts
    drain(fd, 4.5)
    os.kill(pid, 15)
    os.waitpid(pid, 0)


def notes(samples):
    """(onset sample, end sample) of each run of sound between silences."""
    found = []
    i, n = 0, len(samples)
    while i < n:
        while i < n and samples[i] == 0:
            i += 1
        if i >= n:
            break
        start = i
        quiet = 0
        while i < n and quiet < 200:
            quiet = quiet + 1 if samples[i] == 0 else 0
            i += 1
        found.append((start, i - quiet))
    return found


def pitch(samples, start, end):
    rises = [i for i in range(start + 1, end) if samples[i - 1] <= 0 < samples[i]]
    if len(rises) < 2:
        return 0.0
    return (len(rises) - 1) * RATE / (rises[-1] - rises[0])


def main():
    binary = os.path.abspath(sys.argv[1])
    workdir = tempfile.mkdtemp(prefix="zyran-sound-")
    raw = os.path.join(workdir, "speaker.raw")
    try:
        capture(binary, workdir, raw)
        data = array.array("h")
        with open(raw, "rb") as f:
            data.frombytes(f.read())
        found = notes(data)
        print("captured %.2f s of audio, %d notes (the tune has %d)" % (len(data) / RATE, len(found), len(TUNE)))
        if len(found) != len(TUNE):
            sys.exit("note count differs")
        print("first note %.1f ms into the device's stream (one buffer ahead)" % (found[0][0] * 1000.0 / RATE))
        scheduled = 0.0
        worst_onset = worst_pitch = 0.0
        first = found[0][0]
        for (semitone, quarters), (start, end) in zip(TUNE, found):
            onset = (start - first) / RATE
            error_ms = abs(onset - scheduled) * 1000
            want = frequency(semitone)
            got = pitch(data, start, end)
            error_pct = abs(got - want) / want * 100
            worst_onset = max(worst_onset, error_ms)
            worst_pitch = max(worst_pitch, error_pct)
            print("  onset %7.3f s (scheduled %7.3f, off %.2f ms)  pitch %8.2f Hz (want %8.2f, off %.3f%%)"
                  % (onset, scheduled, error_ms, got, want, error_pct))
            scheduled += quarters * QUARTER
        print("worst onset error %.2f ms (limit 5), worst pitch error %.3f%% (limit 1)" % (worst_onset, worst_pitch))
        if worst_onset > 5 or worst_pitch > 1:
            sys.exit(1)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
