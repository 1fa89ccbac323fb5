#!/usr/bin/env python3
"""Checks that each folder includes only its own headers and those of the layers below it:
base/ at the bottom, then media/ and link/ (the document in link/ holds the library of media/),
then skin/ and views/ (views use the skinned controls), then app/. server/ uses base/, link/
and media/. Prints every include that points up and exits 1 when there is one."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Folder -> folders it may include besides its own.
ALLOWED = {
    "base": set(),
    "media": {"base"},
    "link": {"base", "media"},
    "skin": {"base", "link", "media"},
    "views": {"base", "link", "media", "skin"},
    "app": {"base", "link", "media", "skin", "views"},
    "server": {"base", "link", "media"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')

bad = []
for folder, allowed in ALLOWED.items():
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in ALLOWED and match.group(1) != folder and match.group(1) not in allowed:
                bad.append(f"{path.relative_to(ROOT)}:{number}: {line.strip()}")
if bad:
    print("Includes that point up a layer:", *bad, sep="\n  ")
    sys.exit(1)
