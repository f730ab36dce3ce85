#!/usr/bin/env python3
"""Scenes of the game as a BBS door. The harness plays the board: it writes
the drop file, starts the door on a pty (or hands it a socket and speaks
telnet), answers the terminal queries as SyncTERM's CTerm does, and reads
the caller's screen through pyte, a VT emulator written by others.

Usage: door_test.py ZYRAN47 SCREEN_DUMP ART_FOLDER
"""
import codecs
import json
import os
import pty
import random
import resource
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import pyte

from bbs_screen import BbsScreen, BbsStream

BINARY = SCREEN_DUMP = ART = None

PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
# CTerm ends a music string at 0x0E, and draws a 0x0F after it as a glyph.
MUSIC = re.compile(rb"\x1b\[\|([^\x0e]*)\x0e(\x0f?)")
# CP437's glyphs for its control bytes, which CTerm's doorway mode draws
# after a NUL.
CONTROL_GLYPHS = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
DOORWAY = re.compile(rb"\x00([\x00-\x1f\x7f])")
CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;318;2c"
# The bytes a CP437 terminal draws as glyphs without any mode (measured in
# qodem, and in SyncTERM outside doorway mode); it acts on the others.
DRAWN_CONTROLS = set(range(0x01, 0x05)) | {0x06} | set(range(0x10, 0x1b)) | set(range(0x1c, 0x20))
# Keys as SyncTERM sends them: in doorway mode a NUL and the PC scan code,
# otherwise as xterm does.
DOORWAY_KEYS = {"F1": b"\x00\x3b", "F2": b"\x00\x3c", "F3": b"\x00\x3d", "Up": b"\x00\x48"}
XTERM_KEYS = {"F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "Up": b"\x1b[A"}


def door32(record=7, alias="Johnny", minutes=60, comm=0, handle=0):
    return "%d\r\n%d\r\n38400\r\nSynchronet 3.20\r\n%d\r\nJohn Smith\r\n%s\r\n50\r\n%d\r\n1\r\n3\r\n" % (
        comm, handle, record, alias, minutes)


def door_sys(seconds, record=9):
    lines = ["x"] * 36
    lines[0], lines[3], lines[9] = "COM0:", "2", "JANE DOE"
    lines[17], lines[18], lines[19], lines[20], lines[25], lines[35] = str(seconds), "1", "GR", "25", str(record), "Janey"
    return "\r\n".join(lines) + "\r\n"


class CallerScreen(BbsScreen):
    """A terminal's screen that notes a character drawn in the bottom-right
    cell: web terminals (fTelnet) ignore autowrap off, and scroll there."""

    wrote_corner = False

    def draw(self, data):
        if data and self.cursor.y == self.lines - 1 and self.cursor.x + len(data) >= self.columns:
            self.wrote_corner = True
        super().draw(data)


class Caller:
    """One caller's terminal on the door's line."""

    nodes = 0

    def __init__(self, folder, drop, name="DOOR32.SYS", args=(), rows=25, cols=80, cterm=True, answer=True,
                 utf8=False, socket_mode=False, attributes=True, typed_first=b"", file_size=None, cwd=None,
                 relative=False, directory=None, stdin=subprocess.DEVNULL):
        # Each caller's drop file in a node folder of its own, as boards do.
        Caller.nodes += 1
        node = os.path.join(folder, "node%d" % Caller.nodes)
        os.makedirs(node)
        self.folder, self.rows, self.cols, self.cterm, self.answer = folder, rows, cols, bool(cterm), answer
        # cterm: True for SyncTERM's CTerm 1.318, or another revision ("1;332").
        self.cterm_attributes = CTERM_ATTRIBUTES if cterm is True else \
            b"\x1b[=67;84;101;114;109;%sc" % str(cterm).encode()
        self.attributes, self.typed_first, self.utf8 = attributes, typed_first, utf8
        self.doorway = False
        self.started = time.time()
        self.screen = CallerScreen(80, 25)
        self.stream = BbsStream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8" if utf8 else "cp437")(errors="replace")
        self.music = []
        self.raw = b""
        self.read_to = 0
        self.pending = b""
        self.closed = False
        self.socket_mode = socket_mode
        drop_path = os.path.join(node, name)
        # A relative drop file is named from the node's folder, where the
        # board starts the door.
        argv = [BINARY, "--door", name if relative else drop_path, "-C", directory or folder] + list(args)
        if relative:
            cwd = node
        self.their_socket = None
        if utf8:
            argv.append("--utf8")
        if socket_mode:
            self.sock, theirs = socket.socketpair()
            with open(drop_path, "w") as f:
                f.write(drop.replace("@SOCKET@", str(theirs.fileno())))
            argv = [a.replace("@SOCKET@", str(theirs.fileno())) for a in argv]
            self.proc = subprocess.Popen(argv, pass_fds=[theirs.fileno()], stdin=stdin,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            theirs.close()
            self.fd = self.sock.fileno()
        else:
            with open(drop_path, "w") as f:
                f.write(drop)
            self.pid, self.fd = pty.fork()
            if self.pid == 0:
                if file_size is not None:
                    resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
                if cwd:
                    os.chdir(cwd)
                os.execv(BINARY, argv)
            self.proc = None

    # --- the line -------------------------------------------------------
    def send(self, data):
        if isinstance(data, str):
            data = data.encode("cp437")
        if self.socket_mode:
            self.sock.sendall(data)
        else:
            os.write(self.fd, data)

    def pump(self, seconds=0.05):
        """Reads what the door sent, answering its queries as CTerm does;
        past `seconds`, goes on while bytes still come, so that a frame is
        not read in halves."""
        deadline = time.time() + seconds
        while not self.closed:
            left = max(deadline - time.time(), 0.01)
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            self.take(data)

    def take(self, data):
        self.raw += data
        data = self.pending + data
        self.pending = b""
        if self.socket_mode:
            data = data.replace(b"\xff\xff", b"\xff")
        # A music string may be cut between reads: hold its start back.
        start = data.rfind(b"\x1b[|")
        if start >= 0 and data.find(b"\x0e", start) < 0:
            data, self.pending = data[:start], data[start:]
        for match in MUSIC.finditer(data):
            self.music.append(match.group(1).decode("ascii"))
        data = MUSIC.sub(lambda m: b"\x00\x0f" if m.group(2) else b"", data)
        if self.typed_first and (b"\x1b[6n" in data or b"\x1b[c" in data):
            self.send(self.typed_first)
            self.typed_first = b""
        if self.answer:
            # In the order asked, as terminals answer.
            for query in re.findall(rb"\x1b\[6n|\x1b\[c", data):
                if query == b"\x1b[6n":
                    self.send(b"\x1b[%d;%dR" % (self.rows, self.cols))
                elif self.attributes:
                    self.send(self.cterm_attributes if self.cterm else b"\x1b[?1;2c")
        for mode in re.findall(rb"\x1b\[=255([hl])", data):
            self.doorway = self.cterm and mode == b"h"
        # CTerm's own mode, which pyte does not know and would draw as text.
        data = re.sub(rb"\x1b\[=255[hl]", b"", data)
        # Doorway mode's glyphs, and the control bytes a CP437 terminal
        # draws, written as the characters pyte would draw.
        text = ""
        for part in re.split(rb"(\x00[\x00-\x1f\x7f])", data):
            if DOORWAY.fullmatch(part):
                text += CONTROL_GLYPHS[part[1]] if part[1] < 0x20 else "\u2302"
            else:
                decoded = self.decoder.decode(part)
                if not self.utf8:
                    decoded = "".join(CONTROL_GLYPHS[ord(c)] if ord(c) in DRAWN_CONTROLS else c for c in decoded)
                text += decoded
        self.stream.feed(text)

    def key(self, name):
        self.send((DOORWAY_KEYS if self.doorway else XTERM_KEYS)[name])

    def text(self):
        return [line.rstrip() for line in self.screen.display]

    def wait_row(self, row, text, timeout=6.0):
        deadline = time.time() + timeout
        while True:
            self.pump(0.05)
            rows = self.text()
            if text in rows[row - 1]:
                return rows
            if time.time() > deadline or self.closed:
                raise AssertionError("no %r on row %d; screen:\n%s" % (text, row, "\n".join(rows)))

    def wait_for(self, predicate, timeout=6.0):
        deadline = time.time() + timeout
        while True:
            self.pump(0.05)
            rows = self.text()
            if predicate(rows):
                return rows
            if time.time() > deadline or self.closed:
                raise AssertionError("timed out; screen:\n" + "\n".join(rows))

    def until_raw(self, text, timeout=10.0):
        """Waits for `text` in what the line carried after the last one
        found (plain lines, which no screen holds); gives all up to it."""
        deadline = time.time() + timeout
        while True:
            at = self.raw.find(text.encode("cp437"), self.read_to)
            if at >= 0:
                self.read_to = at + len(text)
                return self.raw[:self.read_to].decode("cp437")
            self.pump(0.05)
            if time.time() > deadline or self.closed:
                raise AssertionError("no %r in:\n%s" % (text, self.raw[-800:].decode("cp437")))

    def exit_status(self, timeout=5.0):
        deadline = time.time() + timeout
        while True:
            self.pump(0.02)
            if self.proc is not None:
                status = self.proc.poll()
                if status is not None:
                    return status
            else:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    return os.waitstatus_to_exitcode(status)
            if time.time() > deadline:
                raise AssertionError("the door did not end; screen:\n" + "\n".join(self.text()))

    def hang_up(self):
        if self.socket_mode:
            self.sock.shutdown(socket.SHUT_RDWR)
            self.sock.close()
        else:
            os.close(self.fd)
        self.closed = True

    def kill(self):
        try:
            if self.proc is not None:
                self.proc.kill()
                self.proc.wait()
            else:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass

    # --- the game's own steps -------------------------------------------
    def to_call(self, ansi=b"n"):
        self.wait_row(10, "Do you want ANSI graphics?")
        self.send(ansi)
        rows = self.wait_row(20, "Last Play On:")
        self.send(b"x")
        self.wait_row(8, "Do you need brief instuctions?")
        self.send(b"n")
        self.wait_row(23, "Press Any Key")
        self.send(b"x")
        self.wait_row(4, "Call:")
        return rows

    def summary_and_back(self, key):
        """From Call:, a function key that shows the command summary, and
        the keys that go back past it."""
        self.key(key)
        self.wait_row(4, "Command Summary:")
        self.send(b"x")
        self.wait_row(23, "Press Any Key")
        self.send(b"x")

    def dial(self, entry):
        self.send(entry.encode() + b"\r")


class DoorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyran-door-")
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def call(self, drop=None, **kwargs):
        caller = Caller(self.dir, drop or door32(), **kwargs)
        self.callers.append(caller)
        return caller

    def save(self, key="user_7"):
        path = os.path.join(self.dir, "players", key, "ZYRAN47.DAT")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def log(self):
        with open(os.path.join(self.dir, "zyran47.log")) as f:
            return f.read()

    def quit(self, caller):
        caller.send(b"QUIT\r")
        rows = caller.wait_row(4, "Thanks for playing!")
        # A caller cannot reach the file: the second line says what they can do.
        self.assertEqual(rows[4].strip(), "It waits for your next call to ZYRAN-47 on this board.")
        caller.send(b"x")
        return caller.exit_status()

    def show_title(self, art="cl!-al05.ans", **kwargs):
        """The title art (a board's, or with None the game's own), shown to
        a caller; returns the caller and the cells that differ from the
        game's own screen."""
        board_art = os.path.join(self.dir, "ZYRANINT.ANS")
        if art:
            shutil.copy(os.path.join(ART, art), board_art)
        elif os.path.exists(board_art):
            os.remove(board_art)
        caller = self.call(**kwargs)
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"y")
        caller.wait_for(lambda rows: sum(1 for r in rows if r.strip()) >= 20)
        caller.pump(0.5)
        # What the game shows there, from its own screen model.
        reference = tempfile.mkdtemp(prefix="zyran-door-ref-")
        try:
            if art:
                shutil.copy(os.path.join(ART, art), os.path.join(reference, "ZYRANINT.ANS"))
            wanted = json.loads(subprocess.run([SCREEN_DUMP, reference, "y"], capture_output=True, check=True,
                                               text=True).stdout)
        finally:
            shutil.rmtree(reference, ignore_errors=True)
        mismatches = []
        for y in range(25):
            for x in range(80):
                ch, fg, bg = wanted[y][x]
                cell = caller.screen.buffer[y][x]
                got_fg = cell.fg if cell.fg != "default" else "white"
                got_bg = cell.bg if cell.bg != "default" else "black"
                want_fg, want_bg = ANSI_NAMES[PC_TO_ANSI[fg & 7]], ANSI_NAMES[PC_TO_ANSI[bg & 7]]
                blank = chr(ch) in " \u00a0" and cell.data == " "
                if cell.data != chr(ch) or (not blank and (got_fg != want_fg or bool(cell.bold) != bool(fg & 8))) \
                        or got_bg != want_bg:
                    mismatches.append((y + 1, x + 1, chr(ch), fg, bg, cell))
        # Blinking text is left to the terminal (SGR 5); this pyte keeps no blink.
        if any(fg >= 16 for row in wanted for _, fg, _ in row):
            self.assertRegex(caller.raw, rb"\x1b\[(\d+;)*5(;\d+)*m")
        return caller, mismatches

    def test_the_title_art_reaches_the_caller_cell_by_cell(self):
        caller, mismatches = self.show_title()
        self.assertEqual(mismatches[:5], [])
        # Raw CP437 on the line, no UTF-8, and no control byte bare: CTerm
        # gets each after a NUL, in its doorway mode.
        art = caller.raw.split(b"\x1b[2J", 1)[-1]
        self.assertIn(b"\xdb", art)
        self.assertIn(b"\x1b[=255h", caller.raw)
        self.assertIsNone(re.search(rb"(?<!\x00)[\x01-\x06\x10-\x1a\x1c-\x1f]", art))
        caller.send(b"x")
        caller.wait_row(8, "ZYRAN-47")
        # Nothing is drawn in the bottom-right cell, art included.
        self.assertFalse(caller.screen.wrote_corner)

    def test_a_cterm_that_repeats_across_reads_gets_runs_as_rep_and_the_same_art(self):
        # CTerm 1.327 on repeats a glyph that came in an earlier read; an
        # older one gets every glyph.
        for revision, repeats in (("1;318", False), ("1;332", True)):
            for art in ("cl!-al05.ans", None):
                caller, mismatches = self.show_title(art=art, cterm=revision)
                self.assertEqual(mismatches[:5], [], (revision, art))
                self.assertEqual(bool(re.search(rb"\x1b\[\d*b", caller.raw)), repeats, (revision, art))
                # The next call finds the folder free only once this door has ended.
                caller.hang_up()
                self.assertEqual(caller.exit_status(), 0, (revision, art))

    def test_without_art_of_the_callers_board_the_games_own_title_art_stands(self):
        caller = self.call()
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"y")
        rows = caller.wait_row(20, "- press any key -")
        self.assertTrue(rows[0].startswith("\u2554\u2550\u2550"))
        self.assertIn("\u263b \u25c4\u2500", rows[11])
        caller.send(b"x")
        caller.wait_row(8, "ZYRAN-47")
        self.assertFalse(caller.screen.wrote_corner)

    def test_the_title_arts_glyphs_reach_a_terminal_that_is_no_cterm(self):
        caller, mismatches = self.show_title(cterm=False)
        self.assertEqual(mismatches[:5], [])
        # The art's heart, face and bar as the CP437 bytes a BBS terminal draws.
        self.assertNotIn(b"\x1b[=255h", caller.raw)
        art = caller.raw.split(b"\x1b[2J", 1)[-1]
        for glyph in (b"\x02", b"\x03", b"\x16"):
            self.assertIn(glyph, art)
        self.assertNotIn(b"\x00", art)

    def test_a_call_to_a_board_then_quit_and_call_in_again(self):
        caller = self.call()
        rows = caller.to_call()
        self.assertIn("Last Play On: Never   Sessions So Far: 0", rows[19])
        caller.dial("812-6454")
        caller.wait_row(4, "NEW USER MENU : Non-Validated access 4")
        # The colours a caller sees: SGR 1 for the bright ones, never 90-97.
        self.assertIsNone(re.search(rb"\x1b\[[0-9;]*9[0-7][;m]", caller.raw))
        caller.send(b"l")
        caller.wait_row(23, "Press Any Key")
        caller.send(b"x")
        caller.wait_row(4, "Call:")
        self.assertEqual(self.quit(caller), 0)
        self.assertIn(b"\r\n1\r\n", self.save())
        # Left by a save that was killed, beside the player's own backup.
        gone = subprocess.Popen(["true"])
        gone.wait()
        folder = os.path.join(self.dir, "players", "user_7")
        stale = os.path.join(folder, ".ZYRAN47.DAT.tmp-%d-Ab12cD" % gone.pid)
        backup = os.path.join(folder, "ZYRAN47.DAT.Ab12cD")
        for name in (stale, backup):
            with open(name, "w") as f:
                f.write("x")
        again = self.call()
        rows = again.to_call()
        self.assertIn("Sessions So Far: 1", rows[19])
        self.assertEqual(self.quit(again), 0)
        self.assertIn(b"\r\n2\r\n", self.save())
        self.assertFalse(os.path.exists(stale))
        self.assertTrue(os.path.exists(backup))

    def test_a_plain_caller_gets_plain_lines_without_a_probe(self):
        caller = self.call(args=["--plain"], answer=False)
        until = caller.until_raw

        # The first question comes at once: nothing is asked of the terminal.
        until("         Do you want ANSI graphics?", timeout=1.0)
        for answer, then in ((b"n", "Last Play On: Never   Sessions So Far: 0\r\n"),
                             (b"x", "Do you need brief instuctions?"), (b"n", "Press Any Key"), (b"x", "Call:")):
            caller.send(answer)
            until(then)
        caller.send(b"QUIT\r")
        until("Thanks for playing! Your game is saved as ZYRAN47.DAT\r\n")
        until("It waits for your next call to ZYRAN-47 on this board.\r\n")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertNotIn(b"\x1b", caller.raw)
        self.assertFalse(re.search(rb"[\x00-\x09\x0b\x0c\x0e-\x1f]", caller.raw), caller.raw[-200:])
        self.assertIn(b"\r\n1\r\n", self.save())

    def test_a_plain_caller_plays_the_road_to_the_win(self):
        caller = self.call(args=["--plain"], answer=False)
        until = caller.until_raw

        for wanted, answer in (("Do you want ANSI graphics?", b"n"), ("Sessions So Far: 0", b"x"),
                               ("Do you need brief instuctions?", b"n"), ("Press Any Key", b"x"),
                               ("Call:", b"263-1100\r"), ("Enter Pirate's Cove access ID:", b"red-deck\r"),
                               ("There are 8 messages.", b"4")):
            until(wanted)
            caller.send(answer)
        code = re.search(r"\r\n(\S+) \(L\.A\.Connection\)  801457936 \(Check this one out majorly!\)\r\n",
                         until("(Check this one out majorly!)\r\n")).group(1)
        caller.send(b"l")
        for wanted, answer in (("Press Any Key", b"x"), ("Call:", ("320-0000 %s\r" % code).encode()),
                               ("The system is empty.", None), ("Press Any Key", b"x"), (" /h for help.", None)):
            until(wanted)
            if answer:
                caller.send(answer)
        for attempt in (b"518", b"519"):
            caller.send(b"/e9989\r")
            until("Enter message/code:")
            caller.send(b"Opus is QUILL\r")
            until("Enter 3-digit Operator Code (will not appear):")
            caller.send(attempt)
        until("You messed around with L.A. Connection successfully.\r\n")
        until("It took you  1  sessions.\r\n")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertNotIn(b"\x1b", caller.raw)
        self.assertNotIn(b"518", caller.raw)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "players", "user_7", "ZYRAN47.DAT")))

    def test_the_win_deletes_only_that_callers_save(self):
        other = self.call(door32(record=8, alias="Other"))
        other.to_call()
        self.assertEqual(self.quit(other), 0)
        caller = self.call()
        caller.to_call()
        caller.dial("263-1100")
        caller.wait_row(6, "Enter Pirate's Cove access ID:")
        caller.send(b"red-deck\r")
        caller.wait_row(10, "There are 8 messages.")
        caller.send(b"4")
        rows = caller.wait_row(6, "This is Killer again.")
        code = rows[6].split()[0]
        caller.send(b"l")
        caller.wait_row(23, "Press Any Key")
        caller.send(b"x")
        caller.wait_row(4, "Call:")
        caller.dial("320-0000 " + code)
        caller.wait_row(23, "Press Any Key", timeout=10)
        caller.send(b"x")
        caller.wait_row(4, " /h for help.")
        caller.send(b"/e9989\r")
        caller.wait_for(lambda rows: any(r.startswith("Enter message/code:") for r in rows))
        caller.send(b"Opus is QUILL\r")
        caller.wait_for(lambda rows: any(r == "Enter 3-digit Operator Code (will not appear):" for r in rows))
        caller.send(b"519")
        caller.wait_row(10, "You messed around with L.A. Connection successfully.", timeout=10)
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertIsNone(self.save("user_7"))
        self.assertIsNotNone(self.save("user_8"))

    def test_two_callers_at_once_and_one_caller_on_two_nodes(self):
        first = self.call()
        second = self.call(door32(record=8, alias="Other"))
        first.to_call()
        second.to_call()
        twice = self.call()
        rows = twice.wait_for(lambda rows: "You are already playing ZYRAN-47 on another node." in rows[0])
        self.assertEqual([r for r in rows if r], [rows[0]])
        twice.send(b"x")
        self.assertEqual(twice.exit_status(), 1)
        self.assertRegex(self.log(), r"\d\d:\d\d:\d\d node 3 user_7: already playing on another node \(process \d+\)\n")
        self.assertEqual(self.quit(first), 0)
        self.assertEqual(self.quit(second), 0)

    def test_time_up_idle_and_a_dropped_line_save_the_game(self):
        # Time: DOOR.SYS gives its seconds; the game ends at them.
        caller = self.call(door_sys(6), name="DOOR.SYS")
        caller.to_call()
        caller.wait_for(lambda rows: "Your time on the board is up; your game is saved." in rows[0], timeout=8)
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertIn(b"\r\n1\r\n", self.save("user_9"))
        # Idle.
        caller = self.call(args=["--idle=0.05"])
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"n")
        caller.wait_row(20, "Last Play On:")
        caller.send(b"x")
        caller.wait_row(8, "Do you need brief instuctions?")
        caller.wait_for(lambda rows: "No key for 0.05 minutes; your game is saved." in rows[0], timeout=8)
        # The farewell stays for the caller to read, until a key.
        caller.pump(1.0)
        self.assertEqual(os.waitpid(caller.pid, os.WNOHANG), (0, 0))
        self.assertIn("No key for 0.05 minutes; your game is saved.", caller.text()[0])
        caller.send(b"x")
        self.assertEqual(caller.exit_status(timeout=1.0), 0)
        self.assertIn(b"\r\n1\r\n", self.save())
        # The line dropped in the middle of a tune (a voice box's connect
        # tune): saved, with the session counted since, within a second.
        caller = self.call()
        caller.to_call()
        caller.dial("222-6015")
        caller.pump(0.2)
        self.assertTrue(caller.music, "no tune was playing")
        caller.hang_up()
        started = time.time()
        self.assertEqual(caller.exit_status(), 0)
        self.assertLess(time.time() - started, 1.5)
        self.assertIn(b"\r\n2\r\n", self.save())

    def test_the_board_hanging_up_saves_the_game(self):
        for sig in (signal.SIGHUP, signal.SIGTERM):
            caller = self.call()
            caller.to_call()
            os.kill(caller.pid, sig)
            started = time.time()
            self.assertEqual(caller.exit_status(), 0)
            self.assertLess(time.time() - started, 1.5)
        self.assertIn(b"\r\n2\r\n", self.save())

    def test_a_telnet_socket_with_negotiation_in_the_keys(self):
        caller = self.call(door32(comm=2, handle=0).replace("2\r\n0\r\n", "2\r\n@SOCKET@\r\n", 1), socket_mode=True)
        # Negotiation mixed into the first answer.
        caller.to_call(ansi=b"\xff\xfd\x01\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0n")
        caller.send(b"QU\xff\xfb\x03IT\r\x00")
        caller.wait_row(4, "Thanks for playing!")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertIn(b"\r\n1\r\n", self.save())
        # The socket named on the command line, the drop file saying local.
        caller = self.call(door32(comm=0), socket_mode=True, args=["--socket=@SOCKET@"])
        caller.to_call()
        self.assertEqual(self.quit(caller), 0)
        self.assertIn(b"\r\n2\r\n", self.save())
        # The socket shut mid-game: saved too.
        caller = self.call(door32(comm=2).replace("2\r\n0\r\n", "2\r\n@SOCKET@\r\n", 1), socket_mode=True)
        caller.to_call()
        caller.hang_up()
        self.assertEqual(caller.exit_status(), 0)
        self.assertIn(b"\r\n3\r\n", self.save())

    def test_a_small_screen_is_told_and_nothing_is_saved(self):
        caller = self.call(rows=24)
        caller.wait_row(1, "ZYRAN-47 needs an 80x25 screen; yours is 80x24.")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)
        self.assertIsNone(self.save())

    def test_music_goes_to_a_cterm_only(self):
        caller = self.call()
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"n")
        caller.wait_row(20, "Last Play On:")
        caller.pump(0.3)
        self.assertTrue(caller.music, "the opening tune never came")
        self.assertTrue(caller.music[0].startswith("MBMN"))
        self.assertRegex(caller.music[0], r"^[aAbBcCdDeEfFgGlLmMnNoOpPsStT0-9.\-+#<> ]+$")
        caller.kill()
        for args, cterm in (([], False), (["--music=off"], True)):
            other = self.call(cterm=cterm, args=args)
            other.wait_row(10, "Do you want ANSI graphics?")
            other.send(b"n")
            other.wait_row(20, "Last Play On:")
            other.pump(0.3)
            self.assertEqual(other.music, [], args)
            self.assertNotIn(b"\x1b[|", other.raw)
            other.kill()

    def test_a_board_that_drops_nuls_and_doorway_off_keep_syncterm_out_of_doorway_mode(self):
        envy = door32().replace("Synchronet 3.20", "Envy 0.1")
        for drop, args in ((envy, []), (door32(), ["--doorway=off"])):
            caller = self.call(drop, args=args)
            caller.to_call()
            self.assertFalse(caller.doorway, args)
            self.assertNotIn(b"\x1b[=255h", caller.raw)
            # SyncTERM's keys outside doorway mode still act.
            caller.summary_and_back("F1")
            caller.wait_row(4, "Call:")
            self.assertEqual(self.quit(caller), 0)

    def test_syncterms_keys_in_doorway_mode_and_no_glyph_after_a_tune(self):
        caller = self.call()
        caller.to_call()
        self.assertTrue(caller.doorway)
        caller.key("Up")
        caller.wait_row(4, "Call:  000-0000")
        caller.wait_row(23, "Press Any Key")
        caller.send(b"x")
        caller.wait_row(4, "Call:")
        caller.summary_and_back("F1")
        caller.summary_and_back("F3")
        caller.wait_row(4, "Call:")
        # The tunes so far left nothing drawn behind them.
        self.assertTrue(caller.music)
        self.assertNotIn(b"\x0e\x0f", caller.raw)
        self.assertFalse(any("\u263c" in row for row in caller.text()))
        caller.key("F2")
        caller.wait_row(4, "Thanks for playing!")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)

    def test_enigmas_drop_file_and_names_a_board_let_through(self):
        # ENiGMA's DOOR32.SYS for a door on standard input and output.
        caller = self.call(door32(comm=2, handle=-1))
        caller.to_call()
        self.assertEqual(self.quit(caller), 0)
        self.assertIsNotNone(self.save())
        # An alias with an escape in it, and no user record.
        caller = self.call(door32(record=0, alias="Jo\x1b[31mhnny"))
        caller.to_call()
        self.assertEqual(self.quit(caller), 0)
        self.assertEqual(len(os.listdir(os.path.join(self.dir, "players"))), 2)

    def test_a_line_that_is_none_is_refused_naming_what_named_it(self):
        drop = os.path.join(self.dir, "DOOR32.SYS")
        with open(drop, "w") as f:
            f.write(door32(comm=2, handle=-1))
        result = subprocess.run([BINARY, "--door", drop, "-C", self.dir], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=10)
        self.assertEqual((result.returncode, result.stderr), (2, ""))
        self.assertIn("DOOR32.SYS: line 2: the socket handle is no open socket", self.log())
        read_end, write_end = os.pipe()
        try:
            result = subprocess.run([BINARY, "--door", drop, "-C", self.dir, "--socket=%d" % read_end],
                                    capture_output=True, text=True, stdin=subprocess.DEVNULL, pass_fds=[read_end],
                                    timeout=10)
        finally:
            os.close(read_end)
            os.close(write_end)
        self.assertEqual((result.returncode, result.stderr), (2, ""))
        self.assertIn("--socket %d: not a socket" % read_end, self.log())
        self.assertEqual(self.log().count("\n"), 2)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "players")))

    def test_a_relative_drop_file_and_a_folder_that_is_missing(self):
        caller = self.call(relative=True)
        caller.to_call()
        self.assertEqual(self.quit(caller), 0)
        nowhere = os.path.join(self.dir, "nowhere")
        caller = self.call(directory=nowhere)
        rows = caller.wait_row(1, "ZYRAN-47 is not set up on this board yet; the sysop has been told.")
        self.assertFalse(any(nowhere in row for row in rows))
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 2)
        # The sysop's line (with the board's path) never reaches the caller.
        self.assertNotIn(nowhere, caller.raw.decode("cp437"))

    def test_an_unreadable_save_is_put_aside_for_a_new_game(self):
        folder = os.path.join(self.dir, "players", "user_7")
        os.makedirs(folder)
        # What is there already is never written over: a folder in the
        # first name's way is passed by.
        os.makedirs(os.path.join(folder, "ZYRAN47.DAT.bad"))
        with open(os.path.join(folder, "ZYRAN47.DAT"), "wb") as f:
            f.write(b'"01-02-1990"\r\nnot a number\r\n')
        caller = self.call()
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"n")
        caller.wait_row(20, "Last Play On:")
        caller.send(b"x")
        caller.wait_row(1, "Your saved game on this board cannot be read. Start a new game? (Y/N)")
        self.assertIn("ZYRAN47.DAT: line 2: the Luna flag is not a number", self.log())
        caller.send(b"y")
        rows = caller.to_call()
        self.assertIn("Last Play On: Never", rows[19])
        self.assertEqual(self.quit(caller), 0)
        with open(os.path.join(folder, "ZYRAN47.DAT.bad.2"), "rb") as f:
            self.assertEqual(f.read(), b'"01-02-1990"\r\nnot a number\r\n')
        self.assertIn("put aside as ZYRAN47.DAT.bad.2", self.log())
        self.assertIn(b"\r\n1\r\n", self.save())

    def test_a_full_disk_shows_the_caller_no_path(self):
        caller = self.call(file_size=0)
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"n")
        rows = caller.wait_row(1, "Your game could not be kept on this board right now; the sysop has been told.")
        self.assertFalse(any("/" in row for row in rows), rows)
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 1)
        # Nothing of the failed save is left, nor the caller's empty folder.
        self.assertEqual(os.listdir(os.path.join(self.dir, "players")), [])

    def test_no_time_left_claims_no_save_and_the_farewell_stays_five_seconds(self):
        caller = self.call(door32(minutes=0))
        caller.wait_row(1, "Your time on the board is up.")
        shown = time.time()
        self.assertNotIn("saved", caller.text()[0])
        self.assertEqual(caller.exit_status(timeout=8), 0)
        self.assertGreater(time.time() - shown, 4.5)
        self.assertIsNone(self.save())
        # The caller's terminal is given back before the farewell waits: a
        # board that stops reading once the door has gone loses nothing.
        farewell = caller.raw.index(b"Your time on the board is up.")
        self.assertLess(caller.raw.rindex(b"\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H"), farewell)
        self.assertNotIn(b"\x1b", caller.raw[farewell:])

    def test_the_sysops_lines_on_stderr_only_when_asked(self):
        drop = os.path.join(self.dir, "DOOR32.SYS")
        for args, stderr in (([], ""), (["--sysop-stderr"], "/DOOR32.SYS: No such file or directory\n")):
            result = subprocess.run([BINARY, "--door", drop, "-C", self.dir] + args, capture_output=True, text=True,
                                    stdin=subprocess.DEVNULL, timeout=10)
            self.assertEqual(result.returncode, 2)
            self.assertTrue(result.stderr.endswith(stderr), result.stderr)
            self.assertEqual(result.stderr.count("\n"), stderr.count("\n"))
        self.assertEqual(self.log().count("DOOR32.SYS: No such file or directory"), 2)
        # Where the folder is missing the line goes to the system log, not
        # to the caller's screen.
        result = subprocess.run([BINARY, "--door", drop, "-C", os.path.join(self.dir, "nowhere")],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=10)
        self.assertEqual((result.returncode, result.stderr), (2, ""))

    def test_a_caller_gone_before_the_game_loads_leaves_no_folder(self):
        caller = self.call()
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.hang_up()
        self.assertEqual(caller.exit_status(), 0)
        self.assertEqual(os.listdir(os.path.join(self.dir, "players")), [])

    def test_the_first_question_comes_soon_whatever_the_terminal_answers(self):
        # Only the cursor report, as most terminals that are no CTerm.
        caller = self.call(attributes=False, cterm=False)
        caller.wait_row(10, "Do you want ANSI graphics?")
        self.assertLess(time.time() - caller.started, 0.6)
        caller.kill()
        # Nothing at all: taken as 80x25 after two seconds.
        caller = self.call(answer=False)
        caller.wait_row(10, "Do you want ANSI graphics?")
        self.assertLess(time.time() - caller.started, 2.5)
        caller.kill()
        # A key typed while the door asks is the answer to its question.
        caller = self.call(typed_first=b"n")
        caller.wait_row(20, "Last Play On:")

    def test_a_flood_of_keys_is_dropped_and_the_game_plays_on(self):
        if os.environ.get("ZYRAN_EMULATED") == "1":
            self.skipTest("on an emulated processor the flood's pace and memory measure the emulator")
        caller = self.call()
        caller.to_call()
        flood = bytes(b for b in random.Random(47).randbytes(14 * 1024 * 1024) if b not in (0, 3, 0x1b))[:12 << 20]
        sent = 0
        began = time.time()
        # A door that keeps every key takes the flood far slower than this,
        # and grows past the memory limit below; a door that drops them
        # takes it in 15 to 30 s on a busy 2-core machine.
        while sent < len(flood) and time.time() - began < 60:
            _, writable, _ = select.select([], [caller.fd], [], 1.0)
            if writable:
                sent += os.write(caller.fd, flood[sent:sent + 65536])
            caller.pump(0)
        self.assertEqual(sent, len(flood))
        ended = time.time()
        last = ended
        while time.time() - last < 0.5 and time.time() - ended < 10:
            before = len(caller.raw)
            caller.pump(0.05)
            if len(caller.raw) > before:
                last = time.time()
        self.assertLess(last - ended, 2.0)
        with open("/proc/%d/status" % caller.pid) as f:
            peak = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))
        self.assertLess(peak, 24 * 1024)
        # A key for a Press Any Key the flood may have left, then a whole
        # line's worth of Backspace (the line takes 255 characters) for the
        # rest of it at Call:, then QUIT.
        caller.send(b"x")
        caller.pump(0.5)
        caller.send(b"\x08" * 255)
        caller.pump(0.5)
        caller.send(b"QUIT\r")
        caller.wait_row(4, "Thanks for playing!")
        caller.send(b"x")
        self.assertEqual(caller.exit_status(), 0)

    def test_bad_drop_files_are_refused_and_the_sysop_told(self):
        cases = [
            ("missing", None, "DOOR32.SYS: No such file or directory"),
            ("empty", b"", "DOOR32.SYS: empty"),
            ("binary", b"2\r\n\x00\x01\x02\x03", "DOOR32.SYS: line 2: not text"),
            ("10 MB", b"1" * (10 * 1024 * 1024), "DOOR32.SYS: too long for a drop file"),
            ("nonsense", b"9\r\nx\r\ny\r\nz\r\nq\r\nr\r\ns\r\nt\r\nu\r\n", "DOOR32.SYS: line 1: the comm type"),
        ]
        for what, content, report in cases:
            folder = tempfile.mkdtemp(prefix="zyran-door-bad-")
            try:
                drop = os.path.join(folder, "DOOR32.SYS")
                if content is not None:
                    with open(drop, "wb") as f:
                        f.write(content)
                before = sorted(os.listdir(folder))
                result = subprocess.run([BINARY, "--door", drop, "-C", folder], capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL, timeout=10)
                self.assertEqual(result.returncode, 2, what)
                # Boards show a door's stderr to the caller: nothing goes there.
                self.assertEqual((result.stdout, result.stderr), ("", ""), what)
                # The one line is in the folder's log, and nothing else is written.
                self.assertEqual(sorted(os.listdir(folder)), sorted(before + ["zyran47.log"]), what)
                with open(os.path.join(folder, "zyran47.log")) as f:
                    log = f.read()
                self.assertRegex(log, r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: .*" + re.escape(report), what)
                self.assertEqual(log.count("\n"), 1, what)
            finally:
                shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    SHARD = [sys.argv.pop(1)] if len(sys.argv) > 1 and sys.argv[1].startswith("--shard=") else []
    BINARY = os.path.abspath(sys.argv.pop(1))
    SCREEN_DUMP = os.path.abspath(sys.argv.pop(1))
    ART = os.path.abspath(sys.argv.pop(1))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import shards
    sys.argv[1:1] = SHARD
    shards.main(sys.modules[__name__])
