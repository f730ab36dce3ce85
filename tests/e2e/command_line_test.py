#!/usr/bin/env python3
"""The command line, the install and its files: no terminal needed.

Usage: command_line_test.py path/to/zyran47 path/to/build path/to/source
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = BUILD = SOURCE = None


def run(*args, cwd=None):
    # No terminal: the options must be answered before one is looked for.
    return subprocess.run([BINARY] + list(args), stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          cwd=cwd, timeout=10)


class CommandLine(unittest.TestCase):
    def test_help(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, "")
        self.assertTrue(result.stdout.startswith("Usage: zyran47 [OPTION]...\n"))
        for text in ("-C, --directory=DIR", "--mute", "--help", "--version", "ZYRAN47.DAT", "Keys: F1 or HELP"):
            self.assertIn(text, result.stdout)
        self.assertNotIn("needs a terminal", result.stdout)

    def test_version(self):
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.split("\n")[0], "zyran47 (ZYRAN-47) version Beta 1.2")

    def test_anything_else_is_one_line_and_status_two(self):
        cases = [
            (["--bogus"], "zyran47: unknown option '--bogus'; try 'zyran47 --help'"),
            (["-x"], "zyran47: unknown option '-x'; try 'zyran47 --help'"),
            (["--mute=yes"], "zyran47: unknown option '--mute=yes'; try 'zyran47 --help'"),
            (["stray"], "zyran47: unexpected argument 'stray'; try 'zyran47 --help'"),
            (["--mute", "stray"], "zyran47: unexpected argument 'stray'; try 'zyran47 --help'"),
            (["-C"], "zyran47: option '-C' needs an argument; try 'zyran47 --help'"),
            (["--directory"], "zyran47: option '--directory' needs an argument; try 'zyran47 --help'"),
            (["-C", "/no/such/folder"], "zyran47: /no/such/folder: No such file or directory"),
            (["--directory=/no/such/folder"], "zyran47: /no/such/folder: No such file or directory"),
        ]
        for args, line in cases:
            result = run(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stdout, "", args)
            self.assertEqual(result.stderr, line + "\n", args)

    def test_a_folder_that_exists_goes_on_to_the_terminal(self):
        folder = tempfile.mkdtemp(prefix="zyran-cli-")
        try:
            result = run("-C", folder, "--mute")
            self.assertEqual(result.returncode, 2)
            self.assertIn("needs a terminal", result.stderr)
            self.assertEqual(os.listdir(folder), [])
        finally:
            shutil.rmtree(folder)


class Install(unittest.TestCase):
    def test_install_puts_exactly_these_files(self):
        root = tempfile.mkdtemp(prefix="zyran-install-")
        try:
            env = dict(os.environ, DESTDIR=root)
            subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr/local"], env=env, check=True,
                           capture_output=True)
            found = sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)
            self.assertEqual(found, [
                "usr/local/games/zyran47",
                "usr/local/share/applications/zyran47.desktop",
                "usr/local/share/doc/zyran47/README.md",
                "usr/local/share/man/man6/zyran47.6",
            ])
            self.assertTrue(os.access(os.path.join(root, "usr/local/games/zyran47"), os.X_OK))
        finally:
            shutil.rmtree(root)

    def test_the_manual_page_has_no_warnings(self):
        result = subprocess.run(["groff", "-man", "-ww", "-z", os.path.join(SOURCE, "data/zyran47.6")],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_the_manual_page_gives_away_no_puzzle(self):
        with open(os.path.join(SOURCE, "data/zyran47.6")) as f:
            text = f.read().upper()
        for secret in ("FREEPASS", "RED-DECK", "COPPER", "QUILL", "TIDEPOOL", "519", "570924168", "222-60",
                       "320-0000", "9989"):
            self.assertNotIn(secret, text)
        self.assertNotRegex(text, r"\d{3}-\d{4}")

    def test_the_desktop_entry_is_valid(self):
        if not shutil.which("desktop-file-validate"):
            self.skipTest("desktop-file-validate is not installed")
        result = subprocess.run(["desktop-file-validate", os.path.join(SOURCE, "data/zyran47.desktop")],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))


if __name__ == "__main__":
    BINARY, BUILD, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main(verbosity=2)
