#!/usr/bin/env python3
"""Checks that each folder includes only its own headers and those of the layers below it:
base/ at the bottom, then media/ and link/ (the document in link/ holds the library of media/),
then skin/ and views/ (views use the skinned controls), then app/. server/ uses base/, link/
and media/. The document (link/), the library (media/) and the server hold no window: they
include no wxWidgets header of a window, a control, a menu or drawing. A client file that sends
an extension record (a code from 2000 on that goes out) asks HasExtension in the same file.
Prints every line that breaks a rule and exits 1 when there is one."""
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

# A server that never announced must hear only the common records, so a client file that names
# an outgoing extension code (or its builder) also asks whether the server announced it. The
# codes are read from link/MsgCodes.h: a code from 2000 on whose comment says "out".
CLIENT = ("base", "media", "link", "skin", "views", "app")
CODE_DEFINITIONS = ("link/MsgCodes.h", "link/MsgBuilders.h", "link/MsgBuilders.cpp")
OUTGOING_EXTENSION = re.compile(r'^\s*(MSG_\w+)\s*=\s*(\d+)\s*,\s*//\s*out\b', re.M)
BUILDER = re.compile(r'^CMsg\s+(Build\w+)\(.*\)\s*\{\s*return\s+CMsg\((MSG_\w+)', re.M)
codes_text = (ROOT / "link/MsgCodes.h").read_text(encoding="utf-8")
outgoing = {name for name, code in OUTGOING_EXTENSION.findall(codes_text) if int(code) >= 2000}
builders_text = (ROOT / "link/MsgBuilders.cpp").read_text(encoding="utf-8")
outgoing |= {builder for builder, code in BUILDER.findall(builders_text) if code in outgoing}
SENDS_EXTENSION = re.compile(r'\b(' + "|".join(sorted(outgoing)) + r')\b') if outgoing else None

bad = []
if SENDS_EXTENSION:
    for folder in CLIENT:
        for path in sorted((ROOT / folder).rglob("*")):
            name = str(path.relative_to(ROOT))
            if path.suffix not in (".h", ".cpp") or name in CODE_DEFINITIONS:
                continue
            text = path.read_text(encoding="utf-8")
            if "HasExtension" in text:
                continue
            for number, line in enumerate(text.splitlines(), 1):
                if SENDS_EXTENSION.search(line):
                    bad.append(f"{name}:{number}: {line.strip()} (an extension record sent without asking HasExtension)")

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
    print("Includes that point up a layer, bring a window below skin/, or extension records sent unasked:", *bad, sep="\n  ")
    sys.exit(1)
