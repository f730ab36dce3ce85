#!/usr/bin/env python3
"""One whole CompuChat session through the real binary in tmux: it takes
real time (one to three minutes), so it runs beside the other scenes.

Usage: compuchat_session_test.py path/to/zyran47
"""
import os
import re
import sys
import time
import unittest

import terminal_test
from terminal_test import SceneTest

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


class CompuChatSession(SceneTest):
    def test_a_whole_session_from_the_password_to_time_is_up(self):
        pane = self.start()
        self.to_game_screen(pane)
        self.dial(pane, "748-2428")
        pane.wait_row(10, "Enter account password:")
        pane.literal(" freepass ")
        pane.keys("Enter")
        pane.wait_row(12, "Welcome to CompuChat, GUESTUSER.")
        pane.wait_row(18, "What is your HANDLE:")
        pane.literal("zer0 cool")
        pane.keys("Enter")
        rows = pane.wait_for(lambda rows: any(r.startswith("** ZER0 COOL Logging In at ") for r in rows), 30)
        # A player at a chat types; none of it may act once the chat ends.
        pane.literal("hello everyone 222-6015")
        pane.keys("Enter")
        pane.literal("QUIT")
        pane.keys("Enter")
        # A capture may catch a line half drawn: only a line found in two
        # captures running is taken as said.
        seen, last = set(), set()

        def collect(rows):
            nonlocal last
            now = set(r for r in rows[2:24] if r)
            seen.update(now & last)
            last = now
            return "Time is up..." in rows

        pane.wait_for(collect, 200)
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
        pane.wait_row(23, "Press Any Key")
        time.sleep(0.3)
        self.assertIn("Press Any Key", pane.text()[22])
        pane.keys("x")
        rows = pane.wait_row(4, "Call:")
        self.assertEqual(rows[3].rstrip(), "Call:")
        # The farewell tune waits behind the chat music still queued.
        self.assertEqual(self.quit(pane, timeout=60), 0)
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[2], b"8")


if __name__ == "__main__":
    terminal_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
