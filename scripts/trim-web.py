#!/usr/bin/python3
"""Trims the page's style sheet and HTML in place for a phone on a slow line:
comments (in a style sheet all but the first, the licence, which stays
with every copy), blank lines and indentation go. A line's end stays
where it was, so text and layout do not change.

Usage: trim-web.py FILE.css|FILE.html ..."""
import re
import sys


def trim(text, keep_first_comment):
    head = ""
    if keep_first_comment and text.lstrip().startswith("/*"):
        end = text.index("*/") + 2
        head, text = text[:end] + "\n", text[end:]
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return head + "\n".join(line.strip() for line in text.splitlines() if line.strip()) + "\n"


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(trim(text, path.endswith(".css")))
