#!/usr/bin/python3
"""Trims a style sheet in place for a phone on a slow line: its comments
(all but the first, the licence, which stays with every copy) and the
blank lines and indentation go; no rule changes.

Usage: trim-css.py FILE.css"""
import re
import sys

path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    text = f.read()
licence_end = text.index("*/") + 2 if text.lstrip().startswith("/*") else 0
licence, rules = text[:licence_end], text[licence_end:]
rules = re.sub(r"/\*.*?\*/", "", rules, flags=re.S)
rules = "\n".join(line.strip() for line in rules.splitlines() if line.strip())
with open(path, "w", encoding="utf-8") as f:
    f.write(licence + "\n" + rules + "\n")
