#!/usr/bin/env python3
"""Fails when an include in src/ runs upwards, sideways between services or
between front ends, or in a circle, and when anything but the storage
device opens, renames or deletes files. Each folder may include itself and
the folders below it; the program's entries (app/) stand on top of all."""
import re
import shutil
import sys
import tempfile
from pathlib import Path

SRC = Path(__file__).resolve().parent.parent / "src"

BELOW = {
    "console": set(),
    "io": {"console"},
    "frontend": {"console", "io"},
    "present": {"console"},
    "game": {"console", "present"},
    "phone": {"console", "present", "game"},
    "bbs": {"console", "present", "game"},
    "chat": {"console", "present", "game"},
    "exchange": {"console", "present", "game", "phone", "bbs", "chat"},
    "app": {"console", "io", "frontend", "present", "game", "phone", "bbs", "chat", "exchange"},
}
# The front ends (curses/, web/, door/) share frontend/shared/ and nothing
# of each other.
FRONTEND_SHARED = "shared"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Files are reached through the storage device alone.
STORAGE_DEVICE = {"frontend/shared/posix_storage.cpp"}
FILE_CALL = re.compile(r'(?<![\w.>:])(?:::)?(open|openat|creat|rename|renameat|unlink|unlinkat|remove|fopen|freopen|mkstemp)\s*\('
                       r'|\b(?:std::)?[io]?fstream\b')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
STRING = re.compile(r'"(?:\\.|[^"\\])*"')


def faults_in(src):
    faults = []
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = path.relative_to(src).as_posix()
        folder = name.split("/")[0]
        if folder not in BELOW:
            faults.append(f"{name}: folder {folder}/ has no place among the layers")
            continue
        allowed = BELOW[folder] | {folder}
        graph[name] = []
        text = path.read_text(encoding="utf-8")
        if name not in STORAGE_DEVICE:
            code = STRING.sub('""', COMMENT.sub("", text))
            for match in FILE_CALL.finditer(code):
                faults.append(f"{name}: {match.group(0).strip()} outside the storage device")
        for target in INCLUDE.findall(text):
            graph[name].append(target)
            to = target.split("/")[0]
            if not (src / target).exists():
                faults.append(f"{name}: includes {target}, which is not in src/")
            elif to not in allowed:
                faults.append(f"{name}: {folder}/ may not include {target}")
            elif folder == "frontend" and to == "frontend":
                mine, theirs = name.split("/")[1], target.split("/")[1]
                if theirs != mine and theirs != FRONTEND_SHARED:
                    faults.append(f"{name}: the front end {mine}/ may not include {target}")

    # Circles among the files themselves.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in graph.get(node, []):
            if state.get(target) == "open":
                faults.append("include circle: " + " -> ".join(trail[trail.index(target):] + [target]))
            elif target not in state:
                visit(target, trail + [target])
        state[node] = "done"

    for node in graph:
        if node not in state:
            visit(node, [node])

    return faults, len(graph)


# Faults planted in a copy of src/, each of which the check must find.
PLANTED = [
    ("game/endings.cpp", '#include "exchange/dialer.h"\n', "game/ may not include exchange/dialer.h"),
    ("frontend/curses/terminal.cpp", '#include "frontend/door/door_line.h"\n',
     "the front end curses/ may not include frontend/door/door_line.h"),
    ("bbs/cosmos.cpp", '#include "chat/chatter.h"\n', "bbs/ may not include chat/chatter.h"),
    ("io/presenter.cpp", '#include "frontend/shared/signals.h"\n', "io/ may not include frontend/shared/signals.h"),
    ("game/save_file.cpp", "static int f() { return ::unlink(\"x\"); }\n", "unlink( outside the storage device"),
]


def planted_faults_are_found():
    missed = []
    for file, line, expected in PLANTED:
        with tempfile.TemporaryDirectory() as scratch:
            copy = Path(scratch) / "src"
            shutil.copytree(SRC, copy)
            target = copy / file
            target.write_text(line + target.read_text(encoding="utf-8"), encoding="utf-8")
            found, _ = faults_in(copy)
            if not any(expected in fault for fault in found):
                missed.append(f"planted in {file} and not found: {expected} (found {found})")
    return missed


def main():
    faults, files = faults_in(SRC)
    faults += planted_faults_are_found()
    for fault in faults:
        print(fault)
    print(f"{files} files checked, {len(PLANTED)} planted faults tried, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
