// The drawing calls of each page since it was last covered whole, kept beside its palette indices,
// and their replay into a picture of any size at or above the page's: the page drawn again at the
// screen's own resolution (edges scaled, lines about a scaled pixel thick, text rendered at the
// scaled cell height). Replayed at the page's own size, the picture equals the page.
#pragma once

#include "display/core.h"
#include "display/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace display::record {

// One drawing call with its arguments in page pixels, and the state it used.
struct Call {
  enum Kind : uint8_t { kFill, kOutline, kCircle, kText };
  Kind kind;
  uint8_t colour;
  uint8_t face;            // text: text::Face
  uint8_t justification;   // text: horizontal * 4 + vertical
  int32_t cellHeight;      // text
  int32_t a, b, c, d;      // boxes: the corners (x1, y1, x2, y2) as passed; circles: x, y, radius;
                           // text: x, y, then the offset and length of its bytes in Recording::texts
};

// A page's calls, oldest first. Complete is false once the page was drawn on too often without
// being covered whole: its calls no longer say what it holds, and a replay scales the page instead.
struct Recording {
  std::vector<Call> calls;
  std::string texts;
  bool complete = true;
};

// At most this many calls and bytes of text are kept for a page (the table screen draws some 600
// calls, an element screen frame about 130).
inline constexpr std::size_t kMaxCalls = 4096;
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;

// --- Recording (the program's thread, holding the page lock) --------------------------------------

// A Bar's box. One that covers the whole page (a ClearDevice) starts the page's recording afresh.
void Fill(int page, int x1, int y1, int x2, int y2, uint8_t colour);
void Outline(int page, int x1, int y1, int x2, int y2, uint8_t colour);
void Circle(int page, int x, int y, int radius, uint8_t colour);
void Text(int page, int x, int y, text::Face face, int cellHeight, int horizontal, int vertical, uint8_t colour,
          std::string_view text);

// Every page empty and complete, as after InitGraph.
void Forget();

// Copies a page's recording into `out`, reusing its memory. The caller holds the page lock.
void CopyOf(int page, Recording& out);

// --- Replay (any one thread at a time per Typefaces) ----------------------------------------------

// Draws the recording into `picture` (at least kWidth x kHeight; present::SizeAt gives it for a
// scale), whose size sets the scale on each axis: page column x covers the picture's columns x * width / kWidth up to (x + 1) * width / kWidth
// (rounded down), and likewise rows. When the recording is not complete, `page` (kWidth x kHeight
// palette indices) is scaled instead, each pixel onto its block.
void Replay(const Recording& recording, const uint8_t* page, const Canvas& picture, text::Typefaces& faces);

// The page itself scaled onto the picture by the same edges, each pixel onto its block.
void ScalePage(const uint8_t* page, const Canvas& picture);

}  // namespace display::record
