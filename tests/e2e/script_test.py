#!/usr/bin/env python3
"""The game's flows through the real binary, played by a script on virtual
time (--script): each screen a key wait shows, read as the player would
see it. What needs no terminal is checked here, in a moment: a whole
CompuChat session, the road to the win, the endings a save leads to.

Usage: script_test.py path/to/zyran47
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None

HANDLES = ["Killer", "Gran Prix", "Top*Dog", "Bad Boy", "Hulkster",
           "Flamingo", "Rykker", "Trickster", "Missy", "Wabbit"]

# A line of the chat: one of the users, then what they said, with no
# markup left in it. What each
# user says is the chatter's unit tests' business; this session checks that
# the whole chat is made of such lines.
def chat_line(line):
    match = re.fullmatch(r"(.+?): (\S.*)", line)
    return bool(match) and match.group(1) in HANDLES and not re.search(r"[{}]", match.group(2))


# From the first question to Press Any Key before Call:: no ANSI art, the
# last-play row, no instructions.
TO_GAME = "nxn"


class Scripted(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyran-script-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def play(self, keys, status=0):
        """Plays `keys`; the screens the game waited on, each its 25 rows."""
        path = os.path.join(self.dir, "keys.txt")
        with open(path, "w") as f:
            f.write(keys)
        result = subprocess.run([BINARY, "--script", path, "-C", self.dir], capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (status, b""))
        screens = [screen.split("\n")[1:26] for screen in result.stdout.decode("utf-8").split("--- ")[1:]]
        return [rows + [""] * (25 - len(rows)) for rows in screens]

    def screen_with(self, screens, row, text):
        """The first screen whose row (1-based) holds `text`."""
        found = [rows for rows in screens if text in rows[row - 1]]
        self.assertTrue(found, "no screen has %r on row %d" % (text, row))
        return found[0]

    def save(self):
        path = os.path.join(self.dir, "ZYRAN47.DAT")
        return open(path, "rb").read() if os.path.exists(path) else None

    def write_save(self, sessions, date="11-05-1995"):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "wb") as f:
            f.write(('"%s"\r\n0\r\n0\r\n%d\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n' % (date, sessions)).encode())

    def test_quit_then_a_second_start_shows_the_date_and_one_session(self):
        screens = self.play(TO_GAME + "x{F2}x")
        self.screen_with(screens, 4, "Thanks for playing!")
        screens = self.play("n")
        rows = next(rows for rows in screens if "Last Play On:" in rows[19])
        self.assertEqual(rows[19].rstrip(),
                         " " * 19 + "Last Play On: %s   Sessions So Far: 1" % time.strftime("%m-%d-%Y"))

    def test_a_saved_count_of_ten_ends_in_the_black_sedan(self):
        self.write_save(10)
        screens = self.play("nxx")
        rows = self.screen_with(screens, 12, "A black sedan pulls up to your house")
        self.assertEqual(rows[12].rstrip(), "Detention Center! You lose!")
        self.screen_with(screens, 10, "You have been busted and lost the game! You played for  10  sessions.")
        self.assertIsNone(self.save())

    def test_rykkers_box_answers_the_code_word(self):
        screens = self.play(TO_GAME + "x222-6015\nthe word is tidepool\nx")
        rows = self.screen_with(screens, 16, "Hit 0 to enter security code, or type message now:")
        self.assertEqual(rows[5].rstrip(), "This is Rykker. All authorized peoples leave the code.")
        self.screen_with(screens, 18, "Rykker returns your message. 490-2166.")

    def test_the_road_to_the_win(self):
        keys = (TO_GAME + "x263-1100\nred-deck\n4l" + "x320-0000 570924168\nx"
                + "/e9989\nOpus is QUILL\n518" + "/e9989\nOpus is QUILL\n519" + "x")
        screens = self.play(keys)
        rows = self.screen_with(screens, 6, "Enter Pirate's Cove access ID:")
        self.assertEqual(rows[1].strip(), "")  # the status line is gone for good
        rows = self.screen_with(screens, 6, "This is Killer again.")
        self.assertEqual(rows[6].rstrip(), "570924168 (L.A.Connection)  801457936 (Check this one out majorly!)")
        rows = self.screen_with(screens, 4, "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA")
        self.assertRegex(rows[6], r"^It is \d\d:\d\d:\d\d on \d\d-\d\d-\d{4}\s*$")
        wrong = next(rows for rows in screens if any(r.rstrip() == " Incorrect." for r in rows))
        self.assertFalse(any("518" in r for r in wrong), wrong)
        rows = self.screen_with(screens, 10, "You messed around with L.A. Connection successfully.")
        self.assertEqual(rows[13].rstrip(), " " * 14 + "It took you  1  sessions.")
        self.assertIsNone(self.save())

    def test_a_whole_session_from_the_password_to_time_is_up(self):
        # A player at a chat types; none of it may act once the chat ends.
        screens = self.play(TO_GAME + "x748-2428\n freepass \nzer0 cool\nhello everyone 222-6015\nQUIT\n"
                            "{WAIT 900}x{WAIT 1}QUIT\nx")
        login = next(i for i, rows in enumerate(screens) if any(r.startswith("** ZER0 COOL Logging In at ") for r in rows))
        self.assertIn("Welcome to CompuChat, GUESTUSER.", "\n".join(screens[login - 1]))
        end = next(i for i, rows in enumerate(screens) if "Time is up..." in rows)
        seen = set()
        for rows in screens[login:end + 1]:
            seen.update(r for r in rows[2:24] if r)
        for line in seen:
            # The prompt is drawn over row 23, which may or may not hold a
            # line of the chat by then.
            if "Press Any Key" in line:
                line = line.replace("Press Any Key", "").rstrip()
                if not line:
                    continue
            ok = (chat_line(line) or re.fullmatch(r"\*\* ZER0 COOL Logging In at \d\d:\d\d:\d\d \*\*", line)
                  or line in (" ** A registered user wants to use the system! **",
                              " ** Logging you off in 30 seconds! **", "Time is up...", " -) Click (-"))
            self.assertTrue(ok, "not a line of the chat: %r" % line)
        # Ten minutes of chat: many lines, from many of the users.
        said = [line for line in seen if chat_line(line)]
        self.assertGreaterEqual(len(said), 8, seen)
        self.assertGreaterEqual(len({line.split(":")[0] for line in said}), 4, said)
        self.assertIn("Press Any Key", screens[end][22])
        # Back at Call:, nothing of what was typed in the chat is there.
        at_call = next(rows for rows in screens[end + 1:] if rows[3].startswith("Call:"))
        self.assertEqual(at_call[3], "Call:")
        self.assertTrue(any("Thanks for playing! Your game is saved as ZYRAN47.DAT" in r for r in screens[-1]))
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[2], b"8")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
