#!/usr/bin/env python3
"""zyran47 --plain from a pipe, as a bot or a screen reader's shell reads it:
plain lines in reading order, each text once, no escape or control byte.

Usage: plain_test.py path/to/zyran47
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None


class Folder(unittest.TestCase):
    """A folder to play in, and what every plain run must be."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyran-plain-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def play(self, lines):
        result = subprocess.run([BINARY, "--plain", "--mute", "-C", self.dir], input="".join(l + "\n" for l in lines).encode(),
                                capture_output=True, timeout=30)
        return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")

    def save(self):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            return f.read()

    def assertPlain(self, text):
        self.assertNotIn("\x1b", text)
        for c in text:
            self.assertTrue(c == "\n" or ord(c) >= 0x20, repr(c))
        for line in text.split("\n"):
            self.assertLessEqual(len(line), 80, line)

    def assertInOrder(self, text, wanted):
        at = 0
        for want in wanted:
            found = text.find(want, at)
            self.assertGreaterEqual(found, 0, "%r not after %r in:\n%s" % (want, text[max(0, at - 80):at], text))
            at = found + len(want)


class PlainLines(Folder):
    def test_a_session_reads_as_lines_in_order_each_text_once(self):
        status, text, errors = self.play(["n", "x", "n", "x", "446-4001", "x", "812-6454", "l", "x", "QUIT", "x"])
        self.assertEqual((status, errors), (0, ""))
        self.assertPlain(text)
        self.assertInOrder(text, [
            "         Do you want ANSI graphics?\n",
            "                                   ZYRAN-47\n",
            "                   Last Play On: Never   Sessions So Far: 0\n",
            "Do you need brief instuctions?",
            "         ZYRAN-47 by Tobin Marsk of Quorbyte Games\n",
            "Call:  446-4001\n", "duh.. its busy.\n",
            "Call:  812-6454\n", "NEW USER MENU : Non-Validated access 4",
            "Call:  QUIT\n", "Thanks for playing! Your game is saved as ZYRAN47.DAT\n",
        ])
        # A screen that waits is not sent again when the game looks at it
        # again (the blink of "QuorByte Games", the status line).
        self.assertEqual(text.count("QuorByte Games\n"), 1)
        self.assertEqual(text.count("Do you want ANSI graphics?"), 1)
        self.assertIn(b"\r\n1\r\n", self.save())

    def test_art_is_named_not_drawn(self):
        status, text, errors = self.play(["y", "x", "x", "n", "x", "QUIT", "x"])
        self.assertEqual((status, errors), (0, ""))
        self.assertPlain(text)
        self.assertInOrder(text, ["Do you want ANSI graphics?", "\n[title art: ZYRAN-47 title]\n", "ZYRAN-47\n"])
        # None of the art's block glyphs.
        for glyph in "\u2588\u2591\u2592\u2593\u2580\u2584":
            self.assertNotIn(glyph, text)

    def test_the_end_of_the_input_saves_as_quit_does(self):
        status, text, errors = self.play(["n", "x", "n", "x", "446-4001"])
        self.assertEqual((status, errors), (0, ""))
        self.assertTrue(text.rstrip().endswith("Press Any Key"), text[-200:])
        self.assertIn(b"\r\n1\r\n", self.save())

    def test_an_unreadable_save_is_offered_aside_in_words(self):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "wb") as f:
            f.write(b'"01-02-1995"\r\nlots\r\n')
        status, text, errors = self.play(["n", "x", "y", "x", "n", "x", "n", "x", "QUIT", "x"])
        kept = os.path.realpath(self.dir) + "/ZYRAN47.DAT.bad"
        self.assertEqual((status, errors), (0, "zyran47: the save that could not be read is kept as %s\n" % kept))
        self.assertPlain(text)
        self.assertInOrder(text, ["Your saved game cannot be read:\n",
                                  'ZYRAN47.DAT: line 2: the Luna flag is not a number: "lots"\n',
                                  "Start a new game? (Y/N)", "The old file is kept as\n",
                                  kept + "\n",
                                  "Do you want ANSI graphics?", "Last Play On: Never"])
        with open(os.path.join(self.dir, "ZYRAN47.DAT.bad"), "rb") as f:
            self.assertEqual(f.read(), b'"01-02-1995"\r\nlots\r\n')


class Scripted(Folder):
    """--script on virtual time: transcripts in milliseconds."""

    def script(self, keys, *args):
        path = os.path.join(self.dir, "keys.txt")
        with open(path, "w") as f:
            f.write(keys)
        started = time.time()
        result = subprocess.run([BINARY, "--script", path, "--mute", "-C", self.dir] + list(args),
                                capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
        return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8"), time.time() - started

    def test_the_black_sedan_as_a_transcript(self):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "wb") as f:
            f.write(b'"11-05-1995"\r\n0\r\n0\r\n10\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n')
        status, text, errors, _ = self.script("nxxx", "--plain")
        self.assertEqual((status, errors), (0, ""))
        self.assertPlain(text)
        self.assertInOrder(text, ["A black sedan pulls up to your house and you are taken off to a Youth\n",
                                  "Detention Center! You lose!\n",
                                  "You have been busted and lost the game! You played for  10  sessions.\n"])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "ZYRAN47.DAT")))

    def test_the_chats_time_limit_passes_in_virtual_time(self):
        status, text, errors, took = self.script("nxnx748-2428\nFREEPASS\nowl\n{WAIT 900}xQUIT\nx", "--plain")
        self.assertEqual((status, errors), (0, ""))
        self.assertPlain(text)
        self.assertInOrder(text, ["Welcome to CompuChat, GUESTUSER. You will have about 10 minutes to watch.\n",
                                  "** OWL Logging In at ", "Time is up...\n", " -) Click (-",
                                  "Thanks for playing! Your game is saved as ZYRAN47.DAT\n"])
        # Ten minutes of chat, on virtual time.
        self.assertLess(took, 10)

    def test_screens_as_text_and_a_script_that_cannot_be_read(self):
        status, text, errors, _ = self.script("nxnxQUIT\nx")
        self.assertEqual((status, errors), (0, ""))
        screens = text.split("--- ")[1:]
        self.assertTrue(screens[0].split("\n")[10] == "         Do you want ANSI graphics?", screens[0])
        self.assertTrue(any(screen.split("\n")[4] == "Call:" for screen in screens))
        self.assertTrue(all(len(screen.split("\n")) == 27 for screen in screens[:-1]))
        status, text, errors, _ = self.script("nx{F9}")
        self.assertEqual((status, text), (2, ""))
        self.assertTrue(errors.endswith("keys.txt: line 1: no key {F9}\n"), errors)


class Bot:
    """Plays --plain over pipes as a bot does: reads the lines, answers."""

    def __init__(self, folder):
        self.process = subprocess.Popen([BINARY, "--plain", "--mute", "-C", folder], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.text = ""
        self.read_to = 0

    def until(self, wanted, timeout=10):
        """Waits for `wanted` after what was read; gives the text up to its end."""
        deadline = time.time() + timeout
        while True:
            found = self.text.find(wanted, self.read_to)
            if found >= 0:
                self.read_to = found + len(wanted)
                return self.text[:self.read_to]
            left = deadline - time.time()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise AssertionError("never came: %r; the end of the text:\n%s" % (wanted, self.text[-600:]))
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError("ended before %r:\n%s" % (wanted, self.text[-600:]))
            self.text += chunk.decode("utf-8")

    def send(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()


class RoadToTheWin(Folder):
    def test_the_road_to_the_win_read_and_answered_as_lines(self):
        bot = Bot(self.dir)
        for wanted, answer in (("Do you want ANSI graphics?", "n"), ("Last Play On: Never   Sessions So Far: 0", "x"),
                               ("Do you need brief instuctions?", "n"), ("Press Any Key", "x"), ("Call:", "263-1100"),
                               ("Enter Pirate's Cove access ID:", "red-deck"), ("Login Accepted.", None),
                               ("There are 8 messages.", "4"), ("This is Killer again.", None)):
            bot.until(wanted)
            if answer is not None:
                bot.send(answer)
        code = re.search(r"\n(\S+) \(L\.A\.Connection\)  801457936 \(Check this one out majorly!\)\n",
                         bot.until("(Check this one out majorly!)\n")).group(1)
        bot.send("l")
        for wanted, answer in (("-) Click (-", None), ("Press Any Key", "x"), ("Call:", "320-0000 " + code),
                               ("This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA", None),
                               ("The system is empty.", None), ("Press Any Key", "x"), (" /h for help.", None)):
            bot.until(wanted)
            if answer is not None:
                bot.send(answer)
        for attempt in ("518", "519"):
            bot.send("/e9989")
            bot.until("Enter message/code:")
            bot.send("Opus is QUILL")
            bot.until("Enter 3-digit Operator Code (will not appear):")
            bot.send(attempt)
            if attempt == "518":
                self.assertNotIn("518", bot.until(" Incorrect."))
        bot.until("You messed around with L.A. Connection successfully.\n")
        bot.until("It took you  1  sessions.\n")
        bot.send("x")
        self.assertEqual(bot.process.wait(timeout=10), 0)
        rest = bot.process.stdout.read().decode("utf-8")
        for pipe in (bot.process.stdin, bot.process.stdout, bot.process.stderr):
            pipe.close()
        self.assertPlain(bot.text + rest)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "ZYRAN47.DAT")))
        # Each screen once: the title and the welcome are read one time.
        self.assertEqual(bot.text.count("Welcome to ZYRAN-47 version Beta 1.2"), 1)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
