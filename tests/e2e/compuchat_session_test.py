#!/usr/bin/env python3
"""One whole CompuChat session through the real binary, played by a script
on virtual time (--script): ten minutes of chat in a moment, each screen a
key wait shows read as the player would see it.

Usage: compuchat_session_test.py path/to/zyran47
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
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


class CompuChatSession(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyran-chat-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_whole_session_from_the_password_to_time_is_up(self):
        # A player at a chat types; none of it may act once the chat ends.
        keys = "nxnx748-2428\n freepass \nzer0 cool\nhello everyone 222-6015\nQUIT\n{WAIT 900}x{WAIT 1}QUIT\nx"
        path = os.path.join(self.dir, "keys.txt")
        with open(path, "w") as f:
            f.write(keys)
        result = subprocess.run([BINARY, "--script", path, "-C", self.dir], capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        screens = [screen.split("\n")[1:26] for screen in result.stdout.decode("utf-8").split("--- ")[1:]]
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
