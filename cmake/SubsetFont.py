#!/usr/bin/python3
# Cuts a TrueType font down to the glyphs of the Windows-1252 code page before it is embedded: the
# program shows no other character, and the two faces shrink from 730 KB to about a tenth of that.
# Everything FreeType reads to place and render a glyph hinted in monochrome stays as it was (the
# glyphs' outlines and instructions, fpgm, prep, cvt, gasp, maxp's interpreter limits, head, hhea,
# OS/2, hmtx, post's fixed-pitch flag), so every glyph keeps its pixels. Dropped: the layout tables
# (GSUB, GPOS, GDEF, kern), which FreeType's plain rendering does not apply, glyph names, and the
# font's own names, since a cut-down font may not carry the reserved name; the copyright and licence
# notices stay.
# Called as: python3 SubsetFont.py <input.ttf> <output.ttf>   (Debian's python3-fonttools)
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def code_page_characters():
    # Every byte as Windows-1252 shows it; the five bytes the code page leaves undefined show as
    # U+FFFD, which these fonts draw with .notdef. Control characters are asked for too: a font that
    # maps one keeps it.
    return sorted({ord(bytes([byte]).decode("cp1252", errors="replace")) for byte in range(256)})


def main(source, target):
    options = subset.Options()
    options.hinting = True
    options.notdef_glyph = True
    options.notdef_outline = True  # U+FFFD is drawn with it
    options.glyph_names = False
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    options.name_IDs = [0, 7, 13, 14]  # copyright, trademark, licence, licence address
    options.recalc_bounds = False
    options.recalc_timestamp = False  # the same bytes on every build
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_page_characters())
    subsetter.subset(font)
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: SubsetFont.py INPUT.ttf OUTPUT.ttf")
    main(sys.argv[1], sys.argv[2])
