#!/usr/bin/python3
# Writes the page in ASCII: its few Romanian letters as character references in the markup and as
# \u escapes in its scripts, which both stand for the same characters. Chromium decodes a document
# that holds any character beyond Latin-1 into 16-bit text, about four times slower than one in
# ASCII (18 ms against 5 ms for this page, before its first script can run).
# Called as: python3 AsciiPage.py <index.html>   (rewritten in place)
import re
import sys

if len(sys.argv) != 2:
    sys.exit("usage: AsciiPage.py PAGE.html")
path = sys.argv[1]
with open(path, encoding="utf-8") as source:
    page = source.read()


def escape_script(text):
    # In a string, a template, a regular expression or a comment, \uXXXX reads as the character
    # itself; characters beyond the BMP as their two UTF-16 halves.
    def escaped(match):
        data = match.group().encode("utf-16-be")
        return "".join("\\u%04X" % int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data), 2))
    return re.sub(r"[^\x00-\x7F]", escaped, text)


def escape_markup(text):
    return re.sub(r"[^\x00-\x7F]", lambda match: "&#x%X;" % ord(match.group()), text)


parts = []
at = 0
# Script and style elements are raw text: references mean nothing there.
for element in re.finditer(r"<(script|style)\b[^>]*>(.*?)</\1>", page, flags=re.S | re.I):
    parts.append(escape_markup(page[at:element.start(2)]))
    if element.group(1).lower() == "style":
        if re.search(r"[^\x00-\x7F]", element.group(2)):
            sys.exit(f"{path}: a style element holds a character beyond ASCII; write it as a CSS escape")
        parts.append(element.group(2))
    else:
        parts.append(escape_script(element.group(2)))
    at = element.end(2)
parts.append(escape_markup(page[at:]))
ascii_page = "".join(parts)
assert ascii_page.isascii()
with open(path, "w", encoding="ascii") as target:
    target.write(ascii_page)
