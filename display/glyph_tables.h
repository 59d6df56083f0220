// Glyph masks made at build time (display/glyph_tables_tool.cpp, by FreeType over the embedded
// fonts) for the cell heights the screens use at their own size, so that drawing them needs no
// FreeType at run time. The generated source defines these.
#pragma once

#include "display/freetype.h"

#include <cstdint>

namespace display::text::tables {

struct GlyphEntry {
  int16_t left;
  int16_t top;
  uint16_t width;
  uint16_t rows;
  int16_t advance;   // as rendered
  int16_t measured;  // from the metrics alone (AdvanceOf)
  uint32_t bits;     // offset in kBits: rows of width bits, each row starting on a byte
};

struct FontEntry {
  int face;
  int cellHeight;
  uint32_t firstGlyph;  // 256 entries in kGlyphs, one per Windows-1252 byte
};

extern const FaceMetrics kFaces[2];
extern const FontEntry kFonts[];
extern const int kFontCount;
extern const GlyphEntry kGlyphs[];
extern const uint8_t kBits[];

}  // namespace display::text::tables
