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

# What the users may say, {H} standing for the player's handle and {N} for
# a drawn number.
SAID = {
    "Killer": ["Flam -- Any new codes?", "Cosmos is pretty cool... I just started with it.", "Hold on....",
               "We got the LA Connection working."],
    "Gran Prix": ["Ill get you back!", "Stop it Tricky!", "He'll get me... agggh!", "Hi Missy.", "Hi {H}....."],
    "Top*Dog": ["Quit bickering!  Flam- you get the RCP/LAC right?", "Ho humm...", "Call the Thrashers, {H}.",
                "Whens a -good- hacking BBS gonna go up?", "Hello {H}", "Whats up, Missy?"],
    "Bad Boy": ["I'm gettin' good with Cosmos, Killer.", "Lets strange Prix!", "Have you seen the November `81 Mad?",
                "Have you seen the new Figures on the Beach album?", "Wabbit is dumb."],
    "Hulkster": ["I'm the Hulkster!", "Then they screamed `Hulk! Hulk!'...",
                 "There will be no stars, to hold us in the sky, tonite....", "Be cool, {H}", "I hate FOX."],
    "Flamingo": ["Dog -- Yeah! 570924168 (RCP)", "I'm glad I use codes. I wouldn't waste money on this...",
                 "It sure is sunny!  {N}  degrees.", "I'll help.....", "Hi {H}"],
    "Rykker": ["Call my VMS box and use the password `tidepool'.", "You're all immature brats!",
               "Flam-- wanna switch to ch3?", "==> What has this world turned in to? <==", "The cove needs security..."],
    "Trickster": ["I'll strangle you back!", "I swear, I'll rip GP's head off!", "Yeah..", "I... want...my... M.T.V..!",
                  "You need to sign up, {H}"],
    "Missy": [">kiss< >kiss< boyz.", "Not much...", "Want a HOT date, BadBoy?", "Listening to Z-Rock  {N}",
              "Cool name, {H}"],
    "Wabbit": ["Call me! 855-6711.", "Call my BBS!", "I said put away the knife!", "Bbbbbbaad... bbbbbbaaaaddd..",
               "Hey {H}, Call my board!"],
}


def known_line(line, handle):
    for user, lines in SAID.items():
        for said in lines:
            pattern = re.escape(user + ": " + said).replace(re.escape("{H}"), re.escape(handle))
            pattern = pattern.replace(re.escape("{N}"), r"\d+")
            if re.fullmatch(pattern, line):
                return True
    return False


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
            ok = (known_line(line, "ZER0 COOL") or re.fullmatch(r"\*\* ZER0 COOL Logging In at \d\d:\d\d:\d\d \*\*", line)
                  or line in (" ** A registered user wants to use the system! **",
                              " ** Logging you off in 30 seconds! **", "Time is up...", " -) Click (-"))
            self.assertTrue(ok, "not a line of the chat: %r" % line)
        self.assertTrue(any(known_line(line, "ZER0 COOL") for line in seen), seen)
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
