#!/usr/bin/env python3
"""End-to-end runs of the real binary in tmux: what only a real terminal shows.

Usage: terminal_test.py path/to/zyran47
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None
NEW_FILE = b'"Never"\r\n0\r\n0\r\n0\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n'


class Pane:
    """The game running in a detached tmux session of its own."""

    def __init__(self, workdir, width=80, height=25, term="tmux-256color", env=None, interactive=False,
                 runner="", args="", tag=""):
        """`tag` names this pane's exit files, for two games in one folder."""
        self.workdir = workdir
        self.tag = tag
        self.socket = "zyran-e2e-%d-%d" % (os.getpid(), int(time.time() * 1e6))
        extra = " ".join("%s=%s" % kv for kv in (env or {}).items())
        script = (
            # The shell outlives a Ctrl-C to write down how the game ended.
            'trap : INT; cd "%s"; TERM=%s %s %s "%s" %s; echo "$?" > exit-status%s; '
            'stty -a > stty-after%s; sleep 600'
            % (workdir, term, extra, runner, BINARY, args, tag, tag)
        )
        if interactive:
            # A shell with job control, for Ctrl-Z and fg.
            self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "game",
                      "env PS1='$ ' bash --norc --noprofile -i")
            self.wait_for(lambda rows: rows[0].startswith("$"))
            self.literal(script.replace("; sleep 600", ""))
            self.keys("Enter")
        else:
            self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "game", script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "game", *keys)

    def literal(self, text):
        self.tmux("send-keys", "-t", "game", "-l", "--", text)

    def hex(self, *codes):
        self.tmux("send-keys", "-t", "game", "-H", *codes)

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "game").split("\n")

    def styled(self):
        return self.tmux("capture-pane", "-p", "-e", "-t", "game").split("\n")

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "game", "-x", str(width), "-y", str(height))

    def wait_for(self, predicate, timeout=5.0):
        deadline = time.time() + timeout
        rows = self.text()
        while True:
            if predicate(rows):
                # tmux may be captured between two reads of one frame: the
                # screen is taken once a second look finds it the same.
                time.sleep(0.02)
                again = self.text()
                if again == rows or time.time() > deadline:
                    return rows
                rows = again
            else:
                if time.time() > deadline:
                    raise AssertionError("timed out; screen was:\n" + "\n".join(rows))
                time.sleep(0.05)
                rows = self.text()

    def wait_row(self, row, text, timeout=5.0):
        return self.wait_for(lambda rows: len(rows) >= row and text in rows[row - 1], timeout)

    def exit_status(self, timeout=5.0):
        path = os.path.join(self.workdir, "exit-status" + self.tag)
        deadline = time.time() + timeout
        while not (os.path.exists(path) and os.path.getsize(path) > 0):
            if time.time() > deadline:
                raise AssertionError("the game did not end; screen:\n" + "\n".join(self.text()))
            time.sleep(0.05)
        time.sleep(0.2)
        with open(path) as f:
            return int(f.read().strip())

    def stty_after(self):
        with open(os.path.join(self.workdir, "stty-after" + self.tag)) as f:
            return f.read()

    def game_pid(self):
        """The game's process: the only child of the pane's shell."""
        shell = self.tmux("display-message", "-p", "-t", "game", "#{pane_pid}").strip()
        children = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout.split()
        assert len(children) == 1, children
        return int(children[0])

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def sgr_before(styled_row, text):
    """The SGR parameters in force where `text` starts on a styled row."""
    at = styled_row.find(text)
    assert at >= 0, styled_row
    codes = re.findall(r"\x1b\[([0-9;]*)m", styled_row[:at])
    return codes[-1] if codes else ""


class SceneTest(unittest.TestCase):
    """A temporary folder to play in and the helpers the scenes share."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyran-e2e-")
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, **kwargs):
        pane = Pane(self.dir, **kwargs)
        self.panes.append(pane)
        return pane

    def to_game_screen(self, pane):
        """Through the start-up: no ANSI art, the last-play row, no instructions."""
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("n")
        rows = pane.wait_row(20, "Last Play On:")
        pane.keys("x")
        pane.wait_row(8, "Do you need brief instuctions?")
        pane.keys("n")
        pane.wait_row(23, "Press Any Key")
        return rows

    def dial(self, pane, entry):
        """From Press Any Key: the key, the entry at Call: and Enter."""
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.literal(entry)
        pane.keys("Enter")

    def quit(self, pane, timeout=5.0):
        """From Call:: QUIT, the farewell, a key; the exit status."""
        pane.literal("QUIT")
        pane.keys("Enter")
        pane.wait_row(4, "Thanks for playing!", timeout)
        pane.keys("x")
        return pane.exit_status()

    def at_call(self, pane):
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")

    def write_save(self, sessions, date="11-05-1995"):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "wb") as f:
            f.write(('"%s"\r\n0\r\n0\r\n%d\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n' % (date, sessions)).encode())

    def assertTerminalRestored(self, pane):
        modes = pane.stty_after().split()
        self.assertIn("icanon", modes)
        self.assertIn("echo", modes)



class TerminalTest(SceneTest):
    def test_first_start_dial_help_and_quit(self):
        pane = self.start()
        rows = self.to_game_screen(pane)
        self.assertEqual(rows[19], " " * 19 + "Last Play On: Never   Sessions So Far: 0")
        rows = pane.text()
        self.assertEqual(rows[1], "         ZYRAN-47 by Tobin Marsk of Quorbyte Games")
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertEqual(f.read(), NEW_FILE)
        styled = pane.styled()
        self.assertEqual(sgr_before(styled[1], "ZYRAN-47"), "38;5;227")  # yellow
        self.assertEqual(sgr_before(styled[1], "Tobin"), "38;5;124")  # red
        self.assertIn("48;5;37", sgr_before(styled[22], "Press") + ";" + styled[22][:40])  # cyan

        self.dial(pane, "446-4001")
        rows = pane.wait_row(6, "duh.. its busy.")
        self.assertEqual(rows[3], "Call:  446-4001")
        self.assertEqual(sgr_before(pane.styled()[5], "duh"), "38;5;231")  # bright white

        pane.keys("x", "F1")
        rows = pane.wait_row(4, "Command Summary:")
        self.assertEqual(rows[14], "              Press any key:")
        pane.keys("x")
        pane.wait_row(23, "Press Any Key")
        # F3 repeats the last entry, HELP.
        pane.keys("x", "F3")
        pane.wait_row(4, "Command Summary:")
        pane.keys("x")
        pane.wait_row(23, "Press Any Key")
        pane.keys("x")
        pane.literal("quit")
        pane.keys("Enter")
        rows = pane.wait_row(4, "Thanks for playing! Your game is saved as ZYRAN47.DAT")
        self.assertEqual(rows[4], "         Delete that file to start a new game.")
        pane.keys("x")
        self.assertEqual(pane.exit_status(), 0)
        self.assertTerminalRestored(pane)
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            saved = f.read()
        self.assertRegex(saved, rb'^"\d\d-\d\d-\d{4}"\r\n0\r\n0\r\n1\r\n"Welcome: MAILBOX 21"\r\n"\|\|\|\|"\r\n$')
        self.assertEqual(saved[1:11], time.strftime("%m-%d-%Y").encode())

    def test_f2_saves_and_the_up_arrow_redials(self):
        pane = self.start()
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.keys("Up")
        pane.wait_row(4, "Call:  000-0000")
        pane.wait_row(23, "Press Any Key")
        pane.keys("x", "F2")
        pane.wait_row(4, "Thanks for playing!")
        pane.keys("x")
        self.assertEqual(pane.exit_status(), 0)

    def test_linux_console_function_keys(self):
        pane = self.start(term="linux")
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.hex("1b", "4f", "50")  # ESC O P, the Linux console's F1
        pane.wait_row(4, "Command Summary:")

    def test_only_printable_characters_reach_the_line(self):
        pane = self.start()
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.hex("1b", "5b", "32", "30", "30", "7e")  # a bracketed-paste start
        pane.hex("07", "01")
        pane.literal("ab")
        pane.keys("BSpace")
        pane.literal("c")
        rows = pane.wait_row(4, "Call:  ac")
        self.assertEqual(rows[3], "Call:  ac")

    def test_blinking_text_blinks(self):
        pane = self.start()
        self.to_game_screen(pane)
        self.dial(pane, "12")
        pane.wait_row(6, "Invalid number")
        seen = set()
        deadline = time.time() + 2.5
        while time.time() < deadline and len(seen) < 2:
            seen.add("Invalid number" in pane.text()[5])
            time.sleep(0.1)
        self.assertEqual(seen, {True, False})

    def test_ctrl_c_ends_at_once_without_saving_and_restores_the_terminal(self):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "wb") as f:
            f.write(NEW_FILE.replace(b"\r\n0\r\n0\r\n0", b"\r\n0\r\n0\r\n4"))
        pane = self.start()
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.keys("C-c")
        self.assertEqual(pane.exit_status(), 130)
        self.assertTerminalRestored(pane)
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertIn(b"\r\n4\r\n", f.read())

    def test_ctrl_z_suspends_and_resuming_redraws(self):
        pane = self.start(interactive=True)
        self.to_game_screen(pane)
        pane.keys("x")
        pane.wait_row(4, "Call:")
        pane.literal("555")
        pane.keys("C-z")
        pane.wait_for(lambda rows: any("Stopped" in r for r in rows))
        pane.literal("fg")
        pane.keys("Enter")
        rows = pane.wait_row(4, "Call:  555")
        self.assertEqual(rows[1], "         ZYRAN-47 by Tobin Marsk of Quorbyte Games")
        pane.literal("-1234")
        pane.keys("Enter")
        rows = pane.wait_for(lambda rows: rows[19].strip() != "")
        self.assertEqual(rows[3], "Call:  555-1234")

    def test_an_unreadable_save_is_kept_aside_for_a_new_game_or_reported(self):
        broken = b'"12-01-1994"\r\n0\r\n'
        path = os.path.join(self.dir, "ZYRAN47.DAT")
        # A 0-byte save, and one cut short; the player says no, then yes.
        for bytes_, answer in ((b"", "n"), (broken, "y")):
            with open(path, "wb") as f:
                f.write(bytes_)
            pane = self.start()
            pane.wait_row(10, "Do you want ANSI graphics?")
            pane.keys("n")
            pane.wait_row(20, "Last Play On:")
            pane.keys("x")
            rows = pane.wait_row(4, "Start a new game? (Y/N)")
            self.assertEqual(rows[0], "Your saved game cannot be read:")
            self.assertTrue(rows[1].startswith("ZYRAN47.DAT: "), rows[1])
            pane.keys(answer)
            if answer == "n":
                self.assertEqual(pane.exit_status(), 1)
                self.assertTerminalRestored(pane)
                self.assertTrue(any("zyran47: ZYRAN47.DAT: unexpected end of file after 0 items" in r
                                    for r in pane.text()), pane.text())
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), b"")
                os.remove(os.path.join(self.dir, "exit-status"))
                pane.close()
                continue
            rows = pane.wait_row(7, "ZYRAN47.DAT.bad")
            self.assertEqual(rows[6], os.path.realpath(self.dir) + "/ZYRAN47.DAT.bad")
            pane.keys("x")
            pane.wait_row(10, "Do you want ANSI graphics?")
            self.assertEqual(self.quit_from_start(pane), 0)
            with open(path + ".bad", "rb") as f:
                self.assertEqual(f.read(), broken)
            with open(path, "rb") as f:
                self.assertIn(b"\r\n1\r\n", f.read())

    def quit_from_start(self, pane):
        pane.keys("n")
        pane.wait_row(20, "Last Play On: Never")
        pane.keys("x")
        pane.wait_row(8, "Do you need brief instuctions?")
        pane.keys("n")
        pane.wait_row(23, "Press Any Key")
        pane.keys("x")
        pane.wait_row(4, "Call:")
        return self.quit(pane)

    def test_small_terminal_shows_a_notice_until_resized(self):
        pane = self.start(width=60, height=20)
        pane.wait_row(1, "ZYRAN-47 needs a terminal of 80x25; this one is 60x20.")
        pane.resize(80, 25)
        pane.wait_row(10, "Do you want ANSI graphics?")

    def test_large_terminal_centres_the_screen(self):
        pane = self.start(width=100, height=31)
        rows = pane.wait_row(13, "Do you want ANSI graphics?")
        self.assertEqual(rows[12].index("Do you want"), 10 + 9)

    def test_no_sound_device_keeps_the_screen_clean(self):
        pane = self.start(env={"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "hw:99"})
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("n")
        rows = pane.wait_row(20, "Last Play On:")
        self.assertEqual([r.strip() for r in rows if r.strip()], [
            "Loading Data...", "ZYRAN-47", "Version 1.2 Beta", "With Music!", "By Tobin Marsk of Quorbyte Technology",
            "The newest Hacking Simulation by", "QuorByte Games", "Last Play On: Never   Sessions So Far: 0",
            "Press Any Key"])

    def test_a_sound_driver_that_fails_is_one_line_after_the_game(self):
        for env in ({"SDL_AUDIODRIVER": "no-such-driver"}, {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "hw:99"}):
            pane = self.start(env=env, width=120)
            self.to_game_screen(pane)
            pane.keys("x")
            pane.wait_row(4, "Call:")
            self.assertEqual(self.quit(pane), 0)
            rows = [r for r in pane.text() if r.strip()]
            self.assertEqual(rows, ["zyran47: no sound device: playing silently"], env)
            pane.close()
            os.remove(os.path.join(self.dir, "exit-status"))


    def test_without_a_real_sound_device_no_thread_runs_and_mute_loads_no_sdl(self):
        # SDL's dummy driver wakes 90 times a second to play nothing: the
        # game plays through its silent sink instead, as with no device.
        for env in ({"SDL_AUDIODRIVER": "dummy"}, {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "hw:99"}):
            pane = self.start(env=env, width=120)
            self.to_game_screen(pane)
            pid = pane.game_pid()
            self.assertEqual(os.listdir("/proc/%d/task" % pid), [str(pid)], env)
            pane.keys("x")
            pane.wait_row(4, "Call:")
            self.assertEqual(self.quit(pane), 0)
            self.assertEqual([r for r in pane.text() if r.strip()], ["zyran47: no sound device: playing silently"])
            pane.close()
            os.remove(os.path.join(self.dir, "exit-status"))
        pane = self.start(args="--mute")
        self.to_game_screen(pane)
        with open("/proc/%d/maps" % pane.game_pid()) as f:
            self.assertNotIn("libSDL2", f.read())

    def test_a_hang_up_or_a_terminate_saves_as_quit_does(self):
        for number in (signal.SIGHUP, signal.SIGTERM):
            self.write_save(3)
            pane = self.start()
            self.at_call(pane)
            os.kill(pane.game_pid(), number)
            self.assertEqual(pane.exit_status(), 0)
            self.assertTerminalRestored(pane)
            with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
                self.assertIn(b"\r\n4\r\n", f.read())
            os.remove(os.path.join(self.dir, "exit-status"))
            pane.close()

    def test_a_closed_window_saves_and_leaves_no_game_running(self):
        # Under make, as make play runs it: the hang-up reaches make first.
        with open(os.path.join(self.dir, "Makefile"), "w") as f:
            f.write("play:\n\t@%s\n" % BINARY)
        self.write_save(3)
        pane = self.start(runner="make -s -f Makefile play #")
        self.at_call(pane)
        pid = pane.game_pid()
        game = int(subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()[0])
        pane.close()
        deadline = time.time() + 5
        while os.path.exists("/proc/%d" % game) and time.time() < deadline:
            time.sleep(0.05)
        self.assertFalse(os.path.exists("/proc/%d" % game), "the game runs on with its window closed")
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertIn(b"\r\n4\r\n", f.read())

    def test_eight_colour_terminals_show_bright_colours_as_bold(self):
        pane = self.start(term="screen")
        self.to_game_screen(pane)
        self.dial(pane, "446-4001")
        pane.wait_row(6, "duh.. its busy.")
        row = pane.styled()[5]
        before = row[:row.find("duh")]
        self.assertIn("\x1b[1m", before)  # bold: bright
        self.assertIn("\x1b[37m", before)  # white

    def test_art_glyphs_need_utf8_and_fall_back_to_ascii(self):
        art = b"\x1b[2J\x1b[3;5H\xdb\xb0\xc4\x01 art"
        with open(os.path.join(self.dir, "zyranint.ans"), "wb") as f:
            f.write(art)
        pane = self.start(env={"LC_ALL": "C.UTF-8"})
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("y")
        rows = pane.wait_row(3, "art")
        self.assertEqual(rows[2].strip(), "\u2588\u2591\u2500\u263a art")
        pane.close()
        pane = self.start(env={"LC_ALL": "C"})
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("y")
        rows = pane.wait_row(3, "art")
        self.assertEqual(rows[2].strip(), "##-o art")

    def test_without_art_of_the_players_the_games_own_title_art_stands(self):
        pane = self.start(env={"LC_ALL": "C.UTF-8"})
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("y")
        rows = pane.wait_row(20, "- press any key -")
        self.assertTrue(rows[0].startswith("\u2554\u2550\u2550"))
        self.assertIn("T H E   H A C K I N G   S I M U L A T I O N", rows[9])
        pane.keys("x")
        pane.wait_row(8, "ZYRAN-47")

    def test_the_first_save_in_a_folder_the_player_may_not_write(self):
        folder = os.path.join(self.dir, "locked")
        os.mkdir(folder)
        os.chmod(folder, 0o555)
        # Root writes anywhere: the player here is nobody.
        runner = "setpriv --reuid=nobody --regid=nogroup --clear-groups" if os.geteuid() == 0 else ""
        os.chmod(self.dir, 0o777)
        pane = self.start(runner=runner, args="--mute -C %s" % folder, width=200)
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("n")
        self.assertEqual(pane.exit_status(), 1)
        self.assertIn("zyran47: cannot create ZYRAN47.DAT in %s: Permission denied; play in a folder you can "
                      "write, or use -C DIR" % folder, pane.text())

    def test_dash_c_plays_in_another_folder(self):
        elsewhere = tempfile.mkdtemp(prefix="zyran-e2e-C-")
        try:
            pane = self.start(args='-C "%s"' % elsewhere)
            self.to_game_screen(pane)
            pane.keys("x")
            pane.wait_row(4, "Call:")
            self.assertEqual(self.quit(pane), 0)
            self.assertTrue(os.path.exists(os.path.join(elsewhere, "ZYRAN47.DAT")))
            self.assertFalse(os.path.exists(os.path.join(self.dir, "ZYRAN47.DAT")))
        finally:
            shutil.rmtree(elsewhere, ignore_errors=True)

    def test_mute_opens_no_sound_device(self):
        # SDL's disk driver writes a file as soon as a device is opened.
        for args, written in (("--mute", False), ("", True)):
            recording = os.path.join(self.dir, "sound.raw")
            pane = self.start(env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": recording}, args=args)
            self.to_game_screen(pane)
            pane.keys("x")
            pane.wait_row(4, "Call:")
            pane.keys("C-c")
            pane.exit_status()
            self.assertEqual(os.path.exists(recording), written, args)
            pane.close()
            for name in ("exit-status", "sound.raw"):
                if os.path.exists(os.path.join(self.dir, name)):
                    os.remove(os.path.join(self.dir, name))

    def test_plain_lines_play_in_a_dumb_terminal(self):
        # Keys one at a time, unechoed but for the game's own echo; the
        # prompt waits at the end of its line.
        pane = self.start(term="dumb", args="--plain --mute")
        pane.wait_for(lambda rows: any(r == "         Do you want ANSI graphics?" for r in rows))
        pane.keys("n")
        pane.wait_for(lambda rows: any("Last Play On: Never" in r for r in rows))
        pane.keys("x")
        pane.wait_for(lambda rows: any("Do you need brief instuctions?" in r for r in rows))
        pane.keys("n")
        pane.wait_for(lambda rows: any("Press Any Key" in r for r in rows))
        pane.keys("x")
        pane.wait_for(lambda rows: any(r.rstrip() == "Call:" for r in rows))
        pane.literal("QUIT")
        pane.wait_for(lambda rows: any(r.startswith("Call:  QUIT") for r in rows))
        pane.keys("Enter")
        pane.wait_for(lambda rows: any("Thanks for playing!" in r for r in rows))
        pane.keys("x")
        self.assertEqual(pane.exit_status(), 0)
        self.assertTerminalRestored(pane)
        self.assertFalse(any("\x1b" in r for r in pane.text()))


class OneGamePerFolderTest(SceneTest):
    """Two copies of the game on one save file would each keep what they
    loaded, and the last to quit would write over the other's progress."""

    def save_bytes(self):
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            return f.read()

    def test_a_second_copy_in_the_same_folder_is_refused_and_nothing_is_lost(self):
        first = self.start()
        self.to_game_screen(first)
        before = self.save_bytes()
        second = self.start(width=200, tag="-second")
        self.assertEqual(second.exit_status(), 1)
        self.assertIn("ZYRAN47.DAT is in use by another game (process %d); play in another folder with -C DIR"
                      % first.game_pid(), second.text())
        self.assertEqual(self.save_bytes(), before)
        # The first plays on and saves its session.
        self.dial(first, "446-4001")
        first.wait_row(23, "Press Any Key")
        first.keys("x")
        first.wait_row(4, "Call:")
        self.assertEqual(self.quit(first), 0)
        self.assertIn(b"\r\n1\r\n", self.save_bytes())
        # Then a copy plays again.
        third = self.start(tag="-third")
        rows = self.to_game_screen(third)
        self.assertIn("Sessions So Far: 1", rows[19])

    def test_a_holder_killed_outright_lets_the_next_copy_play(self):
        first = self.start()
        self.to_game_screen(first)
        os.kill(first.game_pid(), signal.SIGKILL)
        self.assertEqual(first.exit_status(), 128 + signal.SIGKILL)
        second = self.start(tag="-second")
        self.to_game_screen(second)
        second.keys("x")
        second.wait_row(4, "Call:")
        self.assertEqual(self.quit(second), 0)


class HostileTest(SceneTest):
    """What a player who tries to break the game does to it."""

    def assertTerminalWhole(self, pane):
        modes = pane.stty_after().split()
        for mode in ("icanon", "echo", "icrnl", "onlcr", "ixon"):
            self.assertIn(mode, modes)

    def test_bytes_that_are_no_character_do_not_freeze_the_keys(self):
        for locale, junk in (("C.UTF-8", ["e9"]), ("C.UTF-8", ["ff"]), ("C.UTF-8", ["c3"]), ("C.UTF-8", ["80"]),
                             ("C.UTF-8", ["e2", "82"]), ("C", ["c3", "a9"]), ("C", ["e9"])):
            pane = self.start(env={"LC_ALL": locale})
            pane.wait_row(10, "Do you want ANSI graphics?")
            pane.hex(*junk)
            pane.keys("n")
            pane.wait_row(20, "Last Play On:", timeout=3)
            pane.keys("x")
            pane.wait_row(8, "Do you need brief instuctions?")
            pane.keys("n")
            pane.wait_row(23, "Press Any Key")
            pane.keys("x")
            pane.wait_row(4, "Call:")
            pane.literal("12")
            pane.hex(*junk)
            pane.literal("3-4567")
            pane.wait_row(4, "Call:  123-4567", timeout=3)
            pane.close()
            os.remove(os.path.join(self.dir, "ZYRAN47.DAT"))

    def test_control_strings_and_mouse_reports_type_nothing(self):
        pane = self.start()
        self.at_call(pane)
        for sequence in ("1b 5d 30 3b 74 69 74 6c 65 07", "1b 5d 30 3b 74 69 74 6c 65 1b 5c",
                         "1b 50 31 24 72 1b 5c", "1b 5b 4d 20 21 21", "1b 5b 3c 30 3b 31 3b 31 4d"):
            pane.hex(*sequence.split())
        pane.literal("5")
        rows = pane.wait_row(4, "Call:  5")
        self.assertEqual(rows[3], "Call:  5")

    def test_ctrl_s_does_not_stop_the_screen(self):
        pane = self.start()
        self.at_call(pane)
        pane.keys("C-s")
        pane.literal("555")
        pane.wait_row(4, "Call:  555", timeout=3)
        pane.keys("C-c")
        pane.exit_status()
        self.assertTerminalWhole(pane)

    def test_every_ending_signal_restores_the_terminal(self):
        for number in (13, 10, 14, 11):  # SIGPIPE, SIGUSR1, SIGALRM, and a crash: SIGSEGV
            pane = self.start()
            self.at_call(pane)
            os.kill(pane.game_pid(), number)
            self.assertEqual(pane.exit_status(), 128 + number)
            self.assertTerminalWhole(pane)
            pane.close()
            for core in [f for f in os.listdir(self.dir) if f.startswith("core")]:
                os.remove(os.path.join(self.dir, core))
            os.remove(os.path.join(self.dir, "exit-status"))

    # The limit for the game alone: the shell around it writes its findings.
    NO_FILE_SIZE = "sh -c 'ulimit -f 0; exec \"$0\"'"

    def test_a_file_size_limit_is_a_clear_report(self):
        pane = self.start(runner=self.NO_FILE_SIZE, width=200)
        pane.wait_row(10, "Do you want ANSI graphics?")
        pane.keys("n")
        self.assertEqual(pane.exit_status(), 1)
        self.assertTerminalWhole(pane)
        rows = pane.text()
        self.assertTrue(any("zyran47: cannot create ZYRAN47.DAT in %s: File too large" % os.path.realpath(self.dir)
                            in r for r in rows), rows)
        self.assertFalse(any(f.startswith("ZYRAN47.DAT") for f in os.listdir(self.dir)), os.listdir(self.dir))
        pane.close()
        os.remove(os.path.join(self.dir, "exit-status"))
        # And at QUIT, with a save file there: the old one stays whole.
        self.write_save(3)
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            old = f.read()
        pane = self.start(runner=self.NO_FILE_SIZE)
        self.at_call(pane)
        pane.literal("QUIT")
        pane.keys("Enter")
        self.assertEqual(pane.exit_status(), 1)
        self.assertTerminalWhole(pane)
        with open(os.path.join(self.dir, "ZYRAN47.DAT"), "rb") as f:
            self.assertEqual(f.read(), old)
        self.assertEqual([f for f in os.listdir(self.dir) if f.startswith("ZYRAN47.DAT")], ["ZYRAN47.DAT"])

    def test_a_terminal_that_cannot_place_the_cursor_is_refused(self):
        pane = self.start(term="dumb")
        self.assertEqual(pane.exit_status(), 2)
        rows = [r for r in pane.text() if r.strip()]
        self.assertEqual(rows, ["zyran47: TERM=dumb cannot draw the game's screen; try TERM=xterm-256color",
                                "zyran47 --plain plays without a screen, in plain lines."])

    def test_a_resize_while_suspended_is_seen_on_resuming(self):
        pane = self.start(interactive=True)
        self.at_call(pane)
        pane.literal("555")
        pane.keys("C-z")
        pane.wait_for(lambda rows: any("Stopped" in r for r in rows))
        pane.resize(100, 30)
        pane.literal("fg")
        pane.keys("Enter")
        # Centred, within a second and without a key: two rows and ten
        # columns of margin.
        rows = pane.wait_row(6, " " * 10 + "Call:  555", timeout=1.0)
        self.assertEqual(rows[3], " " * 10 + "         ZYRAN-47 by Tobin Marsk of Quorbyte Games")
        pane.keys("C-z")
        pane.wait_for(lambda rows: any("Stopped" in r for r in rows))
        pane.resize(60, 20)
        pane.literal("fg")
        pane.keys("Enter")
        pane.wait_row(1, "ZYRAN-47 needs a terminal of 80x25; this one is 60x20.")
        pane.resize(80, 25)
        rows = pane.wait_row(4, "Call:  555")
        pane.literal("-1234")
        pane.wait_row(4, "Call:  555-1234")

    def test_a_save_file_that_is_a_link_is_saved_at_its_target(self):
        os.mkdir(os.path.join(self.dir, "synced"))
        self.write_save(2)
        os.rename(os.path.join(self.dir, "ZYRAN47.DAT"), os.path.join(self.dir, "synced", "zyran.dat"))
        os.symlink("synced/zyran.dat", os.path.join(self.dir, "ZYRAN47.DAT"))
        pane = self.start()
        self.at_call(pane)
        self.assertEqual(self.quit(pane), 0)
        self.assertTrue(os.path.islink(os.path.join(self.dir, "ZYRAN47.DAT")))
        with open(os.path.join(self.dir, "synced", "zyran.dat"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[3], b"3")
        self.assertEqual(os.listdir(os.path.join(self.dir, "synced")), ["zyran.dat"])

    def as_player(self):
        """How to run the game as a user who is not root, or skip."""
        if os.geteuid() != 0:
            return ""
        if not shutil.which("setpriv"):
            self.skipTest("running as root and no setpriv to become another user")
        os.chmod(self.dir, 0o777)
        return "setpriv --reuid=65534 --regid=65534 --clear-groups --"

    def test_a_save_file_the_player_may_not_write_is_not_replaced(self):
        runner = self.as_player()
        self.write_save(2)
        path = os.path.join(self.dir, "ZYRAN47.DAT")
        os.chmod(path, 0o444)
        with open(path, "rb") as f:
            old = f.read()
        pane = self.start(runner=runner)
        self.at_call(pane)
        pane.literal("QUIT")
        pane.keys("Enter")
        self.assertEqual(pane.exit_status(), 1)
        rows = pane.text()
        self.assertTrue(any("zyran47: ZYRAN47.DAT: cannot be saved: Permission denied" in r for r in rows), rows)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), old)
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o444)

    def test_a_lost_game_in_a_read_only_folder_says_why(self):
        runner = self.as_player()
        self.write_save(2)
        os.chmod(os.path.join(self.dir, "ZYRAN47.DAT"), 0o666)
        pane = self.start(runner=runner)
        self.at_call(pane)
        os.chmod(self.dir, 0o555)
        pane.literal("320-0000 801457936")
        pane.keys("Enter")
        pane.wait_row(23, "Press Any Key")
        pane.keys("x")
        pane.wait_row(10, "You have been busted and lost the game!")
        pane.keys("x")
        rows = pane.wait_row(22, "ZYRAN47.DAT: cannot be deleted: Permission denied", timeout=8)
        self.assertEqual(rows[19].strip(), "ZYRAN47.DAT cannot be found!")
        self.assertEqual(rows[20].strip(), "Insert the disk with that file on it and press any key")
        os.chmod(self.dir, 0o777)
        pane.keys("x")
        self.assertEqual(pane.exit_status(timeout=8), 0)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "ZYRAN47.DAT")))


class WithoutATerminal(unittest.TestCase):
    def test_not_a_tty(self):
        result = subprocess.run([BINARY], stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip().split("\n"), [
            "zyran47 needs a terminal: stdin and stdout must be a TTY",
            "zyran47 --plain plays without a screen, in plain lines."])

    def test_unknown_term(self):
        workdir = tempfile.mkdtemp(prefix="zyran-e2e-")
        try:
            pane = Pane(workdir, term="no-such-terminal")
            try:
                self.assertEqual(pane.exit_status(), 2)
                rows = pane.text()
                self.assertTrue(any("TERM=no-such-terminal has no terminfo entry" in r for r in rows), rows)
            finally:
                pane.close()
        finally:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    SHARD = [sys.argv.pop(1)] if len(sys.argv) > 1 and sys.argv[1].startswith("--shard=") else []
    BINARY = os.path.abspath(sys.argv.pop(1))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import shards
    sys.argv[1:1] = SHARD
    shards.main(sys.modules[__name__])
