#!/usr/bin/python3
"""The door on a 2400-baud line: a caller with SyncTERM's answers plays the
road to the win with the title art, then sits 150 s in CompuChat (long
enough for the chat to fill its rows and scroll). The door writes to a
pty read as fast as it comes, each chunk timed; a line of 240
bytes a second each way is then laid over that timeline (a pacing proxy
with room for all the door writes), so each figure is what a modem caller
would see. Each figure is printed beside its goal, and beside a baseline
build's when one is given.

Usage: measure_slow_line.py ZYRAN47 [--art ART_FILE] [--baseline OLD_ZYRAN47] [--chat-seconds N]
(Debian's python3, for pyte.)
"""
import argparse
import os
import pty
import re
import select
import shutil
import signal
import sys
import tempfile
import time

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bbs_screen import BbsScreen, BbsStream  # noqa: E402

BAUD_BYTES = 240.0  # 2400 baud: ten bits a byte
# SyncTERM's CTerm as most callers have it, and a current one (1.327 on
# repeats a glyph with REP across reads).
CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;318;2c"
CURRENT_CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;332c"
# In doorway mode a NUL and a control byte draw that byte's CP437 glyph.
CONTROL_GLYPHS = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"


CHAT_LINE = re.compile(r"^(Killer|Gran Prix|Top\*Dog|Bad Boy|Hulkster|Flamingo|Rykker|Trickster|Missy|Wabbit): ")


class Caller:
    """A CTerm caller on the door's pty: every chunk the door writes, timed."""

    def __init__(self, binary, folder, attributes=CTERM_ATTRIBUTES):
        drop = os.path.join(folder, "DOOR32.SYS")
        with open(drop, "w") as f:
            f.write("0\r\n0\r\n2400\r\nbench\r\n1\r\nBench\r\nBench\r\n50\r\n60\r\n1\r\n1\r\n")
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(binary, [binary, "--door", drop, "-C", folder])
        self.start = time.time()
        self.chunks = []  # (seconds since start, bytes)
        self.sends = []  # seconds since start at which each typed stretch began
        # The screen as it stood when each typed stretch began.
        self.screens_at_sends = []
        self.attributes = attributes
        self.screen = BbsScreen(80, 25)
        self.stream = BbsStream(self.screen)

    def now(self):
        return time.time() - self.start

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        self.chunks.append((self.now(), chunk))
        if b"\x1b[6n" in chunk:
            os.write(self.fd, b"\x1b[25;80R")
        if b"\x1b[c" in chunk:
            os.write(self.fd, self.attributes)
        # pyte knows no music strings nor CTerm's doorway mode: they are
        # taken out of what it reads, and doorway glyphs drawn as CP437's.
        data = re.sub(rb"\x1b\[\|[^\x0e]*\x0e|\x1b\[=255[hl]", b"", chunk)
        text = ""
        for part in re.split(rb"(\x00[\x00-\x1f])", data):
            text += CONTROL_GLYPHS[part[1]] if len(part) == 2 and part[0] == 0 else part.decode("cp437")
        self.stream.feed(text)
        return True

    def text(self):
        return "\n".join(self.screen.display)

    def until(self, wanted, limit=30.0, quiet=0.4):
        """Reads until `wanted` is on the screen and the door falls quiet."""
        deadline = time.time() + limit
        while wanted not in self.text():
            if time.time() > deadline:
                raise AssertionError("no %r on the screen:\n%s" % (wanted, self.text()))
            self.read(0.1)
        while self.read(quiet):
            pass

    def send(self, keys):
        """Types `keys` at a typist's pace, without waiting for the echoes."""
        self.sends.append(self.now())
        self.screens_at_sends.append(cells_of(self.screen))
        for key in keys:
            os.write(self.fd, bytes([key]))
            time.sleep(0.02)

    def run_for(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.read(min(0.1, max(0.0, deadline - time.time())))

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        os.waitpid(self.pid, 0)


def line_waits(chunks, sends):
    """Laid over a 240-byte line: what the caller waits, summed over the
    stretches between what they type (they type once a screen is in), and
    each chunk's lateness."""
    waits, late = 0.0, []
    bounds = sends + [float("inf")]
    i = 0
    begin = 0.0
    for bound in bounds:
        arrived = begin
        last_written = None
        while i < len(chunks) and chunks[i][0] < bound:
            written, data = chunks[i]
            arrived = max(arrived, written) + len(data) / BAUD_BYTES
            late.append((written, arrived - written))
            last_written = written
            i += 1
        if last_written is not None:
            waits += arrived - last_written
        begin = bound
    return waits, late


def cells_of(screen):
    """Each cell's glyph and colours, row by row."""
    # pyte's Char has no blink before 0.8.1.
    return [[(c.data, c.fg, c.bg, c.bold, getattr(c, "blink", False))
             for c in (screen.buffer[y][x] for x in range(screen.columns))] for y in range(screen.lines)]


def visible_cells(screen):
    """The cells that show a glyph: a blank shows only its background."""
    return sum(1 for row in screen.display for ch in row if ch not in " \x00")


def shows_glyph(cell):
    return cell[0] not in " \x00"


def fewest_bytes(after, repeats, before=None):
    """A floor under any drawing of the cells `after` (cells_of): each glyph
    sent once (a run of one glyph, where the terminal repeats, as the glyph
    and CSI n b), a byte at the least to reach each run of glyphs but the
    first (a lone LF reaches the cell below and right of the last one
    drawn), and a colour change (CSI m, 3 bytes at the least) for each
    colour but the first.
    On a cleared screen (no `before`) of its commonest background, blanks on
    another background are drawn too (a blank needs a colour of its own only
    on a background no glyph has). Over a screen `before`, only the glyphs
    that differ from it are counted: blanks may all go in one erase, and a
    floor may leave that out."""
    backgrounds = {}
    for row in after:
        for cell in row:
            backgrounds[cell[2]] = backgrounds.get(cell[2], 0) + 1
    erased = max(backgrounds, key=backgrounds.get)
    total, seen, blanks = 0, set(), set()
    for y, row in enumerate(after):
        if before is None:
            drawn = [x for x, c in enumerate(row) if shows_glyph(c) or c[2] != erased]
        else:
            drawn = [x for x, c in enumerate(row) if shows_glyph(c) and c != before[y][x]]
        if not drawn:
            continue
        total += 1
        last, run = None, 0
        for i, x in enumerate(drawn):
            if i and x - drawn[i - 1] > 1:
                total += 1
            cell = row[x]
            key = cell if shows_glyph(cell) else (" ", cell[2])
            if shows_glyph(cell):
                seen.add((cell[1], cell[2], cell[3], cell[4]))
            else:
                blanks.add(cell[2])
            run = run + 1 if repeats and last == key and x == drawn[i - 1] + 1 else 1
            # A run of k: its glyph, and k - 1 more or a REP of 3 bytes at
            # the least.
            total += 1 if run <= 4 else 0
            last = key
    blanks -= {bg for _, bg, _, _ in seen}
    # The first run's reach and the first colour may cost nothing.
    return max(0, total - 1) + 3 * max(0, len(seen) + len(blanks) - 1)


def music_bytes(data):
    return sum(len(m) for m in re.findall(rb"\x1b\[\|[^\x0e]*\x0e", data))


def run_floor(caller, repeats):
    """A floor under the winning run's wait: each typed stretch's screen
    drawn over the one before it (fewest_bytes) and its tunes as sent, at
    240 bytes a second; the line is idle when each stretch begins, as
    line_waits has it."""
    screens = caller.screens_at_sends + [cells_of(caller.screen)]
    starts = [0] + [next((i for i, (t, _) in enumerate(caller.chunks) if t >= bound), len(caller.chunks))
                    for bound in caller.sends] + [len(caller.chunks)]
    floor = 0
    for k, screen in enumerate(screens):
        data = b"".join(c for _, c in caller.chunks[starts[k]:starts[k + 1]])
        if not data:
            continue
        before = screens[k - 1] if k else [[(" ", "default", "default", False, False)] * len(screen[0])] * len(screen)
        floor += fewest_bytes(screen, repeats, before) + music_bytes(data)
    return floor / BAUD_BYTES


def road_to_the_win(binary, art, attributes=CTERM_ATTRIBUTES):
    folder = tempfile.mkdtemp(prefix="zyran-slow-")
    try:
        if art:
            shutil.copy(art, os.path.join(folder, "ZYRANINT.ANS"))
        caller = Caller(binary, folder, attributes)
        caller.until("Do you want ANSI graphics?", quiet=1.0)
        art_from = len(caller.chunks)
        caller.send(b"y")
        caller.until("", quiet=1.0)
        art_bytes = sum(len(c) for _, c in caller.chunks[art_from:])
        art_cells = visible_cells(caller.screen)
        # The title's tune goes with it, and counts in both.
        music = sum(music_bytes(c) for _, c in caller.chunks[art_from:])
        art_floor = fewest_bytes(cells_of(caller.screen), attributes != CTERM_ATTRIBUTES) + music
        steps = [(b"x", "Sessions So Far"), (b"x", "instuctions?"), (b"n", "Press Any Key"), (b"x", "Call:"),
                 (b"263-1100\r", "access ID:"), (b"red-deck\r", "There are 8 messages."),
                 (b"4", "(Check this one out majorly!)"), (b"l", "Press Any Key"), (b"x", "Call:"),
                 (b"320-0000 570924168\r", "The system is empty."), (b"x", "/h for help.")]
        for keys, wanted in steps:
            caller.send(keys)
            caller.until(wanted)
        for attempt in (b"518", b"519"):
            caller.send(b"/e9989\r")
            caller.until("Enter message/code:")
            caller.send(b"Opus is QUILL\r")
            caller.until("Operator Code")
            caller.send(attempt)
        caller.until("It took you  1  sessions.")
        total = sum(len(c) for _, c in caller.chunks)
        waits, _ = line_waits(caller.chunks, caller.sends)
        floor = run_floor(caller, attributes != CTERM_ATTRIBUTES)
        run = caller.now()
        caller.end()
        return {"bytes": total, "waits": waits, "unthrottled": run, "art_bytes": art_bytes, "art_cells": art_cells,
                "art_floor": art_floor, "floor": floor}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def chat_visit(binary, seconds):
    folder = tempfile.mkdtemp(prefix="zyran-slow-chat-")
    try:
        caller = Caller(binary, folder)
        caller.until("Do you want ANSI graphics?", quiet=1.0)
        for keys, wanted in ((b"n", "Sessions So Far"), (b"x", "instuctions?"), (b"n", "Press Any Key"),
                             (b"x", "Call:"), (b"748-2428\r", "password:"), (b"freepass\r", "HANDLE:"),
                             (b"ZER0 COOL\r", "Logging In")):
            caller.send(keys)
            caller.until(wanted, quiet=0.1)
        began = caller.now()
        first = len(caller.chunks)
        seen = set()
        shown = 0
        deadline = time.time() + seconds
        while time.time() < deadline:
            caller.read(0.1)
            for row in caller.screen.display[2:24]:
                row = row.rstrip()
                if CHAT_LINE.match(row) and row not in seen:
                    seen.add(row)
                    shown += len(row)
        chunks = caller.chunks[first:]
        data = b"".join(c for _, c in chunks)
        _, late = line_waits(chunks, [])
        late = sorted(lateness for _, lateness in late)
        caller.end()
        return {"seconds": caller.now() - began, "bytes": len(data), "lines": len(seen), "shown": shown,
                "clears": data.count(b"\x1b[2J"), "late90": late[int(0.9 * (len(late) - 1))] if late else 0.0,
                "lateMax": late[-1] if late else 0.0}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--art", help="a board's title art (ZYRANINT.ANS); the game's own without it")
    parser.add_argument("--baseline")
    parser.add_argument("--chat-seconds", type=float, default=150.0)
    args = parser.parse_args()
    builds = [("now", args.binary)] + ([("baseline", args.baseline)] if args.baseline else [])
    results = {name: (road_to_the_win(binary, args.art), chat_visit(binary, args.chat_seconds),
                      road_to_the_win(binary, args.art, CURRENT_CTERM_ATTRIBUTES))
               for name, binary in builds}

    def row(label, figure, goal=None, met=None):
        cells = ["%-10s" % (figure(*results[name])) for name, _ in builds]
        verdict = "" if met is None else ("  met" if met(*results["now"]) else "  NOT met")
        print("%-52s %s%s%s" % (label, "  ".join(cells), "  (goal: %s)" % goal if goal else "", verdict))

    print("%-52s %s" % ("at 2400 baud (240 bytes a second)", "  ".join("%-10s" % name for name, _ in builds)))
    row("the winning run: bytes", lambda w, c, r: "%d" % w["bytes"])
    row("the winning run: seconds waited on the line", lambda w, c, r: "%.1f" % w["waits"], "at most 10",
        lambda w, c, r: w["waits"] <= 10)
    row("the winning run: the floor under any drawing, s", lambda w, c, r: "%.1f" % w["floor"])
    row("the winning run: seconds unthrottled", lambda w, c, r: "%.1f" % w["unthrottled"])
    row("title art: bytes, visible cells", lambda w, c, r: "%d, %d" % (w["art_bytes"], w["art_cells"]))
    row("title art: bytes per visible cell", lambda w, c, r: "%.2fx" % (w["art_bytes"] / max(1, w["art_cells"])),
        "at most 1.5x", lambda w, c, r: w["art_bytes"] <= 1.5 * w["art_cells"])
    row("title art: the floor under any drawing, bytes", lambda w, c, r: "%d" % w["art_floor"])
    row("CompuChat: chat lines in the visit", lambda w, c, r: "%d" % c["lines"])
    row("CompuChat: bytes a chat line", lambda w, c, r: "%d" % (c["bytes"] / max(1, c["lines"])), "at most 150",
        lambda w, c, r: c["bytes"] <= 150 * max(1, c["lines"]))
    row("CompuChat: bytes per character shown", lambda w, c, r: "%.1fx" % (c["bytes"] / max(1, c["shown"])),
        "at most 3x", lambda w, c, r: c["bytes"] <= 3 * max(1, c["shown"]))
    row("CompuChat: screens cleared after the log-in", lambda w, c, r: "%d" % c["clears"], "none",
        lambda w, c, r: c["clears"] == 0)
    row("CompuChat: chat text late at the 90th percentile, s", lambda w, c, r: "%.2f" % c["late90"], "at most 1",
        lambda w, c, r: c["late90"] <= 1)
    row("CompuChat: chat text late at worst, s", lambda w, c, r: "%.2f" % c["lateMax"])
    print("and with a current CTerm (1.332), which takes REP:")
    row("the winning run: bytes", lambda w, c, r: "%d" % r["bytes"])
    row("the winning run: seconds waited on the line", lambda w, c, r: "%.1f" % r["waits"], "at most 10",
        lambda w, c, r: r["waits"] <= 10)
    row("the winning run: the floor under any drawing, s", lambda w, c, r: "%.1f" % r["floor"])
    row("title art: bytes, visible cells", lambda w, c, r: "%d, %d" % (r["art_bytes"], r["art_cells"]))
    row("title art: bytes per visible cell", lambda w, c, r: "%.2fx" % (r["art_bytes"] / max(1, r["art_cells"])),
        "at most 1.5x", lambda w, c, r: r["art_bytes"] <= 1.5 * r["art_cells"])
    row("title art: the floor under any drawing, bytes", lambda w, c, r: "%d" % r["art_floor"])


if __name__ == "__main__":
    main()
