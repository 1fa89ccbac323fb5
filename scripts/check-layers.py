#!/usr/bin/env python3
"""Checks that each folder includes only its own headers and those of the layers below it:
base/ at the bottom, then media/ and link/ (the document in link/ holds the library of media/),
then skin/ and views/ (views use the skinned controls), then app/. server/ uses base/, link/
and media/. The document (link/), the library (media/) and the server hold no window: they
include no wxWidgets header of a window, a control, a menu or drawing. Prints every include
that breaks a rule and exits 1 when there is one."""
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
WINDOWLESS = ("link", "media", "server")
WINDOW_HEADER = re.compile(
    r'^\s*#\s*include\s+<wx/(window|toplevel|frame|dialog|panel|control|ctrl|listctrl|treectrl|button|'
    r'bmpbuttn|tglbtn|menu|menuitem|sizer|textctrl|stattext|statbmp|scrolwin|splitter|toolbar|'
    r'popupwin|msgdlg|dc|dcclient|dcmemory|dcbuffer|graphics|srchctrl|listbox|choice|combobox)\.h>')

bad = []
for folder, allowed in ALLOWED.items():
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in ALLOWED and match.group(1) != folder and match.group(1) not in allowed:
                bad.append(f"{path.relative_to(ROOT)}:{number}: {line.strip()}")
            elif folder in WINDOWLESS and WINDOW_HEADER.match(line):
                bad.append(f"{path.relative_to(ROOT)}:{number}: {line.strip()} (a window in {folder}/)")
if bad:
    print("Includes that point up a layer or bring a window below skin/:", *bad, sep="\n  ")
    sys.exit(1)
