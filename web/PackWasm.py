#!/usr/bin/python3
# Packs the program's WebAssembly for the page: gzip (which every browser can inflate natively, as a
# stream), then base64, so that it can sit in the page as text. A third of the size of the plain
# base64 that a data: URL would need, and no JavaScript ever parses it.
# Called as: python3 PackWasm.py <program.wasm> <output.txt>
import base64
import gzip
import sys

if len(sys.argv) != 3:
    sys.exit("usage: PackWasm.py PROGRAM.wasm OUTPUT.txt")
with open(sys.argv[1], "rb") as source:
    packed = gzip.compress(source.read(), compresslevel=9, mtime=0)  # mtime 0: the same bytes every build
with open(sys.argv[2], "w", encoding="ascii") as target:
    target.write(base64.b64encode(packed).decode("ascii"))
