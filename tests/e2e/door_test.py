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

BINARY = SCREEN_DUMP = ART = None

PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
MUSIC = re.compile(rb"\x1b\[\|([^\x0e]*)\x0e\x0f?")
# CP437's glyphs for its control bytes, which CTerm's doorway mode draws
# after a NUL.
CONTROL_GLYPHS = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
DOORWAY = re.compile(rb"\x00([\x00-\x1f\x7f])")
CTERM_ATTRIBUTES = b"\x1b[=67;84;101;114;109;1;318;2c"


def door32(record=7, alias="Johnny", minutes=60, comm=0, handle=0):
    return "%d\r\n%d\r\n38400\r\nSynchronet 3.20\r\n%d\r\nJohn Smith\r\n%s\r\n50\r\n%d\r\n1\r\n3\r\n" % (
        comm, handle, record, alias, minutes)


def door_sys(seconds, record=9):
    lines = ["x"] * 36
    lines[0], lines[3], lines[9] = "COM0:", "2", "JANE DOE"
    lines[17], lines[18], lines[19], lines[20], lines[25], lines[35] = str(seconds), "1", "GR", "25", str(record), "Janey"
    return "\r\n".join(lines) + "\r\n"


class Caller:
    """One caller's terminal on the door's line."""

    nodes = 0

    def __init__(self, folder, drop, name="DOOR32.SYS", args=(), rows=25, cols=80, cterm=True, answer=True,
                 utf8=False, socket_mode=False):
        # Each caller's drop file in a node folder of its own, as boards do.
        Caller.nodes += 1
        node = os.path.join(folder, "node%d" % Caller.nodes)
        os.makedirs(node)
        self.folder, self.rows, self.cols, self.cterm, self.answer = folder, rows, cols, cterm, answer
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8" if utf8 else "cp437")(errors="replace")
        self.music = []
        self.raw = b""
        self.pending = b""
        self.closed = False
        self.socket_mode = socket_mode
        drop_path = os.path.join(node, name)
        argv = [BINARY, "--door", drop_path, "-C", folder] + list(args)
        self.their_socket = None
        if utf8:
            argv.append("--utf8")
        if socket_mode:
            self.sock, theirs = socket.socketpair()
            with open(drop_path, "w") as f:
                f.write(drop.replace("@SOCKET@", str(theirs.fileno())))
            argv = [a.replace("@SOCKET@", str(theirs.fileno())) for a in argv]
            self.proc = subprocess.Popen(argv, pass_fds=[theirs.fileno()], stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            theirs.close()
            self.fd = self.sock.fileno()
        else:
            with open(drop_path, "w") as f:
                f.write(drop)
            self.pid, self.fd = pty.fork()
            if self.pid == 0:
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
        data = MUSIC.sub(b"", data)
        if self.answer:
            if b"\x1b[6n" in data:
                self.send(b"\x1b[%d;%dR" % (self.rows, self.cols))
            if b"\x1b[c" in data:
                self.send(CTERM_ATTRIBUTES if self.cterm else b"\x1b[?1;2c")
        # Doorway mode's glyphs, written as the characters pyte would draw.
        text = ""
        for part in re.split(rb"(\x00[\x00-\x1f\x7f])", data):
            if DOORWAY.fullmatch(part):
                text += CONTROL_GLYPHS[part[1]] if part[1] < 0x20 else "\u2302"
            else:
                text += self.decoder.decode(part)
        self.stream.feed(text)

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

    def quit(self, caller):
        caller.send(b"QUIT\r")
        caller.wait_row(4, "Thanks for playing!")
        caller.send(b"x")
        return caller.exit_status()

    def test_the_title_art_reaches_the_caller_cell_by_cell(self):
        shutil.copy(os.path.join(ART, "cl!-al05.ans"), os.path.join(self.dir, "ZYRANINT.ANS"))
        caller = self.call()
        caller.wait_row(10, "Do you want ANSI graphics?")
        caller.send(b"y")
        caller.wait_for(lambda rows: sum(1 for r in rows if r.strip()) >= 20)
        caller.pump(0.5)
        # What the game shows there, from its own screen model.
        reference = tempfile.mkdtemp(prefix="zyran-door-ref-")
        try:
            shutil.copy(os.path.join(ART, "cl!-al05.ans"), os.path.join(reference, "ZYRANINT.ANS"))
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
        self.assertEqual(mismatches[:5], [])
        # Blinking text is left to the terminal (SGR 5); this pyte keeps no blink.
        if any(fg >= 16 for row in wanted for _, fg, _ in row):
            self.assertRegex(caller.raw, rb"\x1b\[0;(1;)?5;3[0-7];4[0-7]m")
        # Raw CP437 on the line, no UTF-8, and no control byte bare: CTerm
        # gets each after a NUL, in its doorway mode.
        art = caller.raw.split(b"\x1b[2J", 1)[-1]
        self.assertIn(b"\xdb", art)
        self.assertIn(b"\x1b[=255h", caller.raw)
        self.assertIsNone(re.search(rb"(?<!\x00)[\x01-\x06\x10-\x1a\x1c-\x1f]", art))
        caller.send(b"x")
        caller.wait_row(8, "ZYRAN-47")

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
        again = self.call()
        rows = again.to_call()
        self.assertIn("Sessions So Far: 1", rows[19])
        self.assertEqual(self.quit(again), 0)
        self.assertIn(b"\r\n2\r\n", self.save())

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
        twice.wait_for(lambda rows: any("You are already playing ZYRAN-47 on another node." in r for r in rows))
        twice.send(b"x")
        self.assertEqual(twice.exit_status(), 1)
        self.assertEqual(self.quit(first), 0)
        self.assertEqual(self.quit(second), 0)

    def test_time_up_idle_and_a_dropped_line_save_the_game(self):
        # Time: DOOR.SYS gives its seconds; the game ends at them.
        caller = self.call(door_sys(6), name="DOOR.SYS")
        caller.to_call()
        caller.wait_for(lambda rows: "Your time on the board is up; your game is saved." in rows[0], timeout=8)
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
        self.assertEqual(caller.exit_status(), 0)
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
                self.assertEqual(len(result.stderr.strip().split("\n")), 1, (what, result.stderr))
                self.assertIn(report, result.stderr, what)
                self.assertEqual(result.stdout, "", what)
                # The one line is also in the folder's log, and nothing else is written.
                self.assertEqual(sorted(os.listdir(folder)), sorted(before + ["zyran47.log"]), what)
                with open(os.path.join(folder, "zyran47.log")) as f:
                    log = f.read()
                self.assertRegex(log, r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: .*" + re.escape(report), what)
                self.assertEqual(log.count("\n"), 1, what)
            finally:
                shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    SCREEN_DUMP = os.path.abspath(sys.argv.pop(1))
    ART = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
