// FreeType over the embedded fonts: each face's vertical metrics, hinted advances and monochrome
// glyph masks. On the desktop the library is loaded on first use (dlopen): the screens' texts at
// their own size come from masks made at build time (display/glyph_tables.h), so a start at 96 dpi
// maps none of FreeType and its four libraries. Elsewhere (the browser build, the build tool) it is
// linked. One set per thread: FreeType is not shared between threads.
#pragma once

#include "display/text.h"

namespace display::text {

// A face's design units, from its head and hhea tables.
struct FaceMetrics {
  long unitsPerEm = 0;
  long ascender = 0;
  long descender = 0;
};

// How a face fills a cell: the pixel size makes ascender - descender span the cell, the baseline
// splits the cell in the same ratio. FreeType's own rounded size metrics are not used: they round
// outward (17 for 16).
Metrics CellMetrics(const FaceMetrics& face, int cellHeight);

class FreeTypeFaces {
 public:
  FreeTypeFaces();
  ~FreeTypeFaces();
  FreeTypeFaces(const FreeTypeFaces&) = delete;
  FreeTypeFaces& operator=(const FreeTypeFaces&) = delete;

  // False when FreeType or the faces cannot be loaded: nothing then renders.
  bool ok() const { return ok_; }

  FaceMetrics MetricsOf(Face face) const { return metrics_[face]; }

  // The hinted advance in whole pixels, as rendering would give it, from the font's metrics alone.
  int Advance(Face face, int ppem, char32_t code);

  // One glyph in monochrome at the pixel size (an empty glyph when it cannot be rendered).
  Glyph Render(Face face, int ppem, char32_t code);

  struct State;  // FreeType's library and faces (freetype.cpp)

 private:
  bool SetPixelSize(Face face, int ppem);

  State* state_;
  FaceMetrics metrics_[2];
  int ppem_[2] = {0, 0};  // the pixel size each face is set to now
  bool ok_ = false;
};

}  // namespace display::text
