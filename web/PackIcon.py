#!/usr/bin/python3
# Renders the program's icon (share/tabelul-periodic.svg) for the page's favicon: a 64 px PNG in
# base64. Chromium downloads a page's favicon through the page's own thread and decodes an SVG one
# as a document of its own there, with its text laid out in fonts looked up for it: 30 to 90 ms
# on that thread just after the first picture, while a PNG takes well under a millisecond.
# Called as: python3 PackIcon.py <rsvg-convert> <icon.svg> <output.txt>
import base64
import subprocess
import sys

if len(sys.argv) != 4:
    sys.exit("usage: PackIcon.py RSVG-CONVERT ICON.svg OUTPUT.txt")
png = subprocess.run([sys.argv[1], "--width=64", "--height=64", "--format=png", sys.argv[2]],
                     check=True, stdout=subprocess.PIPE).stdout
if not png.startswith(b"\x89PNG\r\n\x1a\n"):
    sys.exit(f"{sys.argv[1]} did not write a PNG")
with open(sys.argv[3], "w", encoding="ascii") as target:
    target.write(base64.b64encode(png).decode("ascii"))
