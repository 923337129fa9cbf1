#!/usr/bin/python3
"""The file-open check: every file the engine and the game open outside the
packed data goes through the platform's files (engine/platform/Files.cpp),
which reads regular files only, never waits on a pipe or a device, and writes
through a fresh file renamed over the old one. A new open anywhere else
(fopen, a file stream, open(2), the O_ flags, opendir, a temporary-file
maker, SDL_RWFromFile, a zip opened by name) fails the check with its file,
line and text.

The few files listed in ALLOWED may open files of their own; each says why.
Tests, tools and benchmarks are not checked: they never run on a player's
files.

    scripts/check_file_opens.py [--root DIR]
"""

import os
import re
import sys

# The same walk over the source files, and the same command line, as the
# layer check.
from check_layers import run_check, sources

# The one way, and the few files that must open by other means.
ALLOWED = {
    "engine/platform/Files.cpp": "the one way every file outside the packed data is opened",
    "engine/platform/Clock.cpp": "reads the kernel's /proc/self/stat",
    "engine/platform/Debugger.cpp": "reads the kernel's /proc/self/status",
    "engine/platform/SystemInfo.cpp": "reads the kernel's /proc and /sys files",
    "engine/platform/CrashHandler.cpp": "writes its record from a signal handler, where only the "
    "async-signal-safe open(2) may run; reads /proc and /etc",
    "engine/core/Utils.cpp": "the zip library creates the error report's archive by its name",
}

CHECKED = ["engine", "game"]

OPENS = [
    re.compile(r"(?<![\w:])(?:std::)?f(?:re)?open\s*\("),
    re.compile(r"(?<![\w:])(?:std::)?fdopen\s*\("),
    re.compile(r"\b(?:std::)?w?[io]?fstream\b"),
    re.compile(r"(?<![\w])::open(?:at)?\s*\("),
    re.compile(r"(?<![\w:])(?:::)?creat\s*\("),
    re.compile(r"\bO_(?:RDONLY|WRONLY|RDWR|CREAT)\b"),
    re.compile(r"(?<![\w:])(?:::)?(?:fd)?opendir\s*\("),
    re.compile(r"\bmko?stemps?\s*\("),
    re.compile(r"\bSDL_RWFromFile\b"),
    re.compile(r"\b(?:zip|unz)Open\w*\s*\("),
]


def code_of(line, in_comment):
    """The line without comments and string contents; whether a block comment goes on."""
    out = []
    i = 0
    quote = None
    while i < len(line):
        c = line[i]
        if in_comment:
            if line.startswith("*/", i):
                in_comment = False
                i += 2
            else:
                i += 1
            continue
        if quote:
            if c == "\\":
                i += 2
                continue
            if c == quote:
                quote = None
                out.append(c)
            i += 1
            continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            in_comment = True
            i += 2
            continue
        if c in "\"'":
            quote = c
        out.append(c)
        i += 1
    return "".join(out), in_comment


def check(root):
    errors = []
    for top in CHECKED:
        if not os.path.isdir(os.path.join(root, top)):
            continue
        for path in sources(root, top):
            if path in ALLOWED:
                continue
            in_comment = False
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code, in_comment = code_of(line, in_comment)
                    if code.lstrip().startswith("#include"):
                        continue
                    if any(p.search(code) for p in OPENS):
                        errors.append(f"{path}:{number}: {line.strip()}  (open files through platform/Files.h)")
    return errors


def main():
    return run_check(check, "Fails on a file open that bypasses the platform's files.", "file opens")


if __name__ == "__main__":
    sys.exit(main())
