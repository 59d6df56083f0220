// Tests of the display core without pages or window: the palette, named colours, the index to XRGB
// conversion and the clipped primitives on tiny canvases with every pixel asserted.
#include "display/core.h"
#include "display/graph.h"

#include "tests/support/picture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using display::Canvas;
using display::kPalette;

// --- Palette ------------------------------------------------------------------------------------

struct PinnedEntry {
  // Palette index checked; the test reads kPalette at it directly, so it must lie in 0 to 255.
  int index;
  // Expected colour as 0xRRGGBB, with the top byte zero like every palette entry.
  uint32_t rgb;
};

// The entries the screens show, and the structure of the default palette around them.
const PinnedEntry kPinned[] = {
    {0, 0x000000},  {1, 0x0000A8},  {2, 0x00A800},  {3, 0x00A8A8},  {4, 0xA80000},  {5, 0xA800A8},
    {6, 0xA85400},  {7, 0xA8A8A8},  {8, 0x545454},  {9, 0x5454FC},  {10, 0x54FC54}, {11, 0x54FCFC},
    {12, 0xFC5454}, {13, 0xFC54FC}, {14, 0xFCFC54}, {15, 0xFCFCFC}, {16, 0x000000}, {31, 0xFCFCFC},
    {32, 0x0000FC}, {40, 0xFC0000}, {44, 0xFCFC00}, {71, 0x9CFC7C}, {73, 0x7CFC9C}, {102, 0xB4D8FC},
    {248, 0x000000}, {255, 0x000000}};

// Entries 0 to 15 are all pinned; above them only samples are, to fix the grey ramp ends, run
// starts and the black tail.
TEST(Palette, PinnedEntries) {
  for (const PinnedEntry& e : kPinned) {
    EXPECT_EQ(kPalette[e.index], e.rgb) << "entry " << e.index;
  }
}

// Each component must be a multiple of four, for example 0xA8 = 168 = 42 × 4 and 0xFC = 252 = 63 ×
// 4, so every channel is a six-bit level scaled up.
TEST(Palette, ComponentsAreSixBitValuesTimesFour) {
  for (int i = 0; i < 256; ++i) {
    for (int shift : {0, 8, 16}) {
      // Shift binds tighter than &, so this is (entry >> shift) & 0xFF: blue, green, then red.
      const uint32_t c = kPalette[i] >> shift & 0xFF;
      EXPECT_EQ(c % 4, 0u) << "entry " << i;
    }
    // The X byte of every entry must be zero, so IndicesToXrgb can copy entries unchanged.
    EXPECT_EQ(kPalette[i] >> 24, 0u) << "entry " << i;
  }
}

// With 16 black and 31 white pinned, the strict rise below forces sixteen distinct grey levels
// between them.
TEST(Palette, GreyRampRisesFromBlackToWhite) {
  for (int i = 16; i < 32; ++i) {
    const uint32_t rgb = kPalette[i];
    EXPECT_EQ(rgb >> 16 & 0xFF, rgb & 0xFF) << "entry " << i;
    EXPECT_EQ(rgb >> 8 & 0xFF, rgb & 0xFF) << "entry " << i;
    if (i > 16) {
      // Strictly greater, so two equal neighbours fail the ramp.
      EXPECT_GT(rgb & 0xFF, kPalette[i - 1] & 0xFF) << "entry " << i;
    }
  }
}

// The tail starts where the nine hue runs end: 32 + 9 × 24 = 248.
TEST(Palette, LastEightEntriesAreBlack) {
  for (int i = 248; i < 256; ++i) EXPECT_EQ(kPalette[i], 0u) << "entry " << i;
}

// Each run of 24 hues starts at blue, passes red at hue 8 and green at hue 16.
TEST(Palette, EveryHueRunStartsBlueThenRedThenGreen) {
  // Run r covers entries 32 + 24r to 55 + 24r; run 8 ends at 247.
  for (int run = 0; run < 9; ++run) {
    // Offsets 0, 8 and 16 in a run; for run 0 these are entries 32, 40 and 48, and the first two
    // are pinned as pure blue and pure red.
    const uint32_t blue = kPalette[32 + run * 24], red = kPalette[40 + run * 24],
                   green = kPalette[48 + run * 24];
    EXPECT_GT(blue & 0xFF, blue >> 16 & 0xFF) << "run " << run;
    EXPECT_GT(red >> 16 & 0xFF, red & 0xFF) << "run " << run;
    // Green is compared with red only, since the hue at 16 is the one after red in the run.
    EXPECT_GT(green >> 8 & 0xFF, green >> 16 & 0xFF) << "run " << run;
  }
}

// A named colour and the palette index it must resolve to.
struct NamedCase {
  uint32_t rgb;
  uint32_t index;
};

// The screens' named colours; #000000, #E0FFFF, #FFFFFF and #90EE90 each tie with a higher entry.
const NamedCase kNamed[] = {{0x000000, 0},  {0x0000FF, 32}, {0xADD8E6, 102}, {0xE0FFFF, 15},
                            {0xA8A8A8, 7},  {0x90EE90, 71}, {0xFF0000, 40},  {0xFFFFFF, 15},
                            {0xFFFF00, 44}};

// Lookups go through NamedColor; the compile-time test below uses NearestPaletteIndex.
TEST(NamedColour, ResolvesToNearestEntryLowestIndexOnTie) {
  for (const NamedCase& c : kNamed) {
    EXPECT_EQ(NamedColor(c.rgb), c.index) << std::hex << c.rgb;
  }
  // The ties really are ties: the losing entries show the same distance.
  EXPECT_EQ(kPalette[31], kPalette[15]);
  // Black ties between 0 and 16, and 0 must win.
  EXPECT_EQ(kPalette[16], kPalette[0]);
}

// Because these are static_asserts, NearestPaletteIndex must be constexpr, and a wrong answer
// stops the build instead of failing a test.
TEST(NamedColour, IsAvailableAtCompileTime) {
  static_assert(display::NearestPaletteIndex(0x90EE90) == 71);
  static_assert(display::NearestPaletteIndex(0xE0FFFF) == 15);
}

// The atom model's shell colours: the colour value of #A8A8A8 plus 1 plus the shell number.
TEST(NamedColour, ShellColours) {
  // Indexed by shell number, and shells run from 1, so element 0 is never compared.
  const uint32_t shown[8] = {0, 0x5454FC, 0x54FC54, 0x54FCFC, 0xFC5454, 0xFC54FC, 0xFCFC54, 0xFCFCFC};
  for (uint32_t shell = 1; shell <= 7; ++shell) {
    // NamedColor(0xA8A8A8) is 7, so shell 1 gives 9 (0x5454FC) and shell 7 gives 15 (0xFCFCFC).
    const uint32_t value = NamedColor(0xA8A8A8) + 1 + shell;
    EXPECT_EQ(value, 8 + shell);
    EXPECT_EQ(kPalette[value], shown[shell]) << "shell " << shell;
  }
}

// 512 indices run 255 down to 0 twice, so each index is converted twice, and so is a count beyond
// one byte.
TEST(IndicesToXrgb, MapsEveryIndexThroughThePalette) {
  std::vector<uint8_t> indices(512);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(255 - i % 256);
  // The fill has a non-zero top byte, unlike any palette entry, so any element the conversion
  // skips fails the check.
  std::vector<uint32_t> out(indices.size(), 0xDEADBEEF);
  display::IndicesToXrgb(indices.data(), out.data(), indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(out[i], kPalette[indices[i]]) << i;
}

// --- Primitives on tiny canvases ----------------------------------------------------------------

// A canvas with its own pixels, shown as text rows: '.' for 0, '#' for the drawing colour 9.
struct TinyCanvas {
  // The pixel vector holds width × height bytes in row-major order with stride width, the layout
  // Canvas is given.
  int width, height;
  std::vector<uint8_t> pixels;
  TinyCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  // The Canvas points into pixels, so drawing through it changes this object; it must not outlive
  // it.
  Canvas canvas() { return Canvas{pixels.data(), width, height}; }
  std::string Rows() const {
    std::string s;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t p = pixels[static_cast<std::size_t>(y) * width + x];
        // Any value other than 0 or 9 prints as '?', so a primitive drawing in a wrong colour
        // shows in the failure text.
        s += p == 0 ? '.' : p == 9 ? '#' : '?';
      }
      s += '\n';
    }
    return s;
  }
};

enum class Shape { kBar, kOutline, kCircle };

struct PrimitiveCase {
  const char* name;
  Shape shape;
  // Values are passed unchanged, including int16 extremes and reversed corners, to test clipping
  // and ordering.
  int a, b, c, d;  // corners x1, y1, x2, y2; or centre x, y and radius c
  std::vector<std::string> expected;
};

// Each row ends in a newline, matching Rows, so the two strings compare whole.
std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& row : rows) s += row + "\n";
  return s;
}

// The int16 range: coordinates at these bounds probe overflow in clipping.
constexpr int kMin = -32768, kMax = 32767;

const std::vector<PrimitiveCase>& PrimitiveCases() {
  // Built once on first call. Each expected picture is five rows of six columns, matching the 6 ×
  // 5 canvas below.
  static const std::vector<PrimitiveCase> cases = {
      {"bar", Shape::kBar, 1, 1, 3, 2, {"......", ".###..", ".###..", "......", "......"}},
      {"bar corners reversed", Shape::kBar, 3, 2, 1, 1, {"......", ".###..", ".###..", "......", "......"}},
      {"bar other diagonal", Shape::kBar, 3, 1, 1, 2, {"......", ".###..", ".###..", "......", "......"}},
      {"bar single pixel", Shape::kBar, 4, 3, 4, 3, {"......", "......", "......", "....#.", "......"}},
      {"bar clipped at top left", Shape::kBar, -3, -3, 1, 1, {"##....", "##....", "......", "......", "......"}},
      {"bar clipped at bottom right", Shape::kBar, 4, 3, 9, 9, {"......", "......", "......", "....##", "....##"}},
      {"bar at int16 extremes", Shape::kBar, kMin, kMin, kMax, kMax, {"######", "######", "######", "######", "######"}},
      {"bar wholly off", Shape::kBar, 6, 0, kMax, kMax, {"......", "......", "......", "......", "......"}},
      {"bar wholly above", Shape::kBar, kMin, kMin, kMax, -1, {"......", "......", "......", "......", "......"}},
      {"outline", Shape::kOutline, 1, 0, 4, 3, {".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      {"outline corners reversed", Shape::kOutline, 4, 3, 1, 0, {".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      {"outline single pixel", Shape::kOutline, 2, 2, 2, 2, {"......", "......", "..#...", "......", "......"}},
      {"outline one row", Shape::kOutline, 1, 2, 4, 2, {"......", "......", ".####.", "......", "......"}},
      {"outline one column", Shape::kOutline, 3, 4, 3, 1, {"......", "...#..", "...#..", "...#..", "...#.."}},
      {"outline two rows", Shape::kOutline, 0, 1, 2, 2, {"......", "###...", "###...", "......", "......"}},
      {"outline clipped", Shape::kOutline, -2, 1, 3, 9, {"......", "####..", "...#..", "...#..", "...#.."}},
      {"outline round the canvas", Shape::kOutline, -1, -1, 6, 5, {"......", "......", "......", "......", "......"}},
      {"outline at int16 extremes", Shape::kOutline, kMin, kMin, kMax, kMax, {"......", "......", "......", "......", "......"}},
      {"outline edge on the canvas", Shape::kOutline, kMin, 2, 2, kMax, {"......", "......", "###...", "..#...", "..#..."}},
      {"circle radius 0", Shape::kCircle, 2, 2, 0, 0, {"......", "......", "..#...", "......", "......"}},
      {"circle radius 1", Shape::kCircle, 2, 2, 1, 0, {"......", "..#...", ".#.#..", "..#...", "......"}},
      {"circle radius 2", Shape::kCircle, 2, 2, 2, 0, {".###..", "#...#.", "#...#.", "#...#.", ".###.."}},
      {"circle clipped at corner", Shape::kCircle, 0, 0, 2, 0, {"..#...", "..#...", "##....", "......", "......"}},
      {"circle off the canvas", Shape::kCircle, -3, 2, 2, 0, {"......", "......", "......", "......", "......"}},
  };
  return cases;
}

// A fresh canvas for each case, so no case sees another's pixels. For example, "outline round the
// canvas" puts all four edges one pixel outside columns 0 to 5 and rows 0 to 4, so nothing shows.
// "Outline edge on the canvas" keeps only the top edge at y 2, clipped to x 0 to 2, and the right
// edge at x 2 from y 2 down.
TEST(Primitives, TinyCanvasesEveryPixel) {
  for (const PrimitiveCase& c : PrimitiveCases()) {
    TinyCanvas t(6, 5);
    switch (c.shape) {
      case Shape::kBar: display::FillBox(t.canvas(), c.a, c.b, c.c, c.d, 9); break;
      case Shape::kOutline: display::OutlineBox(t.canvas(), c.a, c.b, c.c, c.d, 9); break;
      case Shape::kCircle: display::OutlineCircle(t.canvas(), c.a, c.b, c.c, 9); break;
    }
    // EXPECT rather than ASSERT, so every case runs and each failure is named.
    EXPECT_EQ(t.Rows(), Joined(c.expected)) << c.name;
  }
}

// The set pixels of a page-sized canvas after drawing one circle.
struct CirclePixels {
  // Coordinates of set pixels in row-major scan order.
  std::vector<std::pair<int, int>> points;
  std::vector<uint8_t> pixels;
};

CirclePixels DrawCircle(int cx, int cy, int radius) {
  CirclePixels result;
  // A zeroed page-sized canvas; any non-zero pixel afterwards came from the circle.
  result.pixels.assign(std::size_t{display::kWidth} * display::kHeight, 0);
  display::OutlineCircle(Canvas{result.pixels.data(), display::kWidth, display::kHeight}, cx, cy, radius, 9);
  for (int y = 0; y < display::kHeight; ++y) {
    for (int x = 0; x < display::kWidth; ++x) {
      if (result.pixels[std::size_t(y) * display::kWidth + x] != 0) result.points.emplace_back(x, y);
    }
  }
  return result;
}

// Whether every set pixel lies within one pixel of the true circle.
void ExpectNearTrueCircle(const CirclePixels& c, int cx, int cy, int radius, const char* what) {
  // Checks only set pixels, so an empty drawing passes; callers test emptiness themselves.
  for (auto [x, y] : c.points) {
    const double distance = std::hypot(double(x) - cx, double(y) - cy);
    // The allowed error is under one pixel, for example radius 5 accepts distances from 4 to 6,
    // both ends excluded.
    EXPECT_LT(std::abs(distance - radius), 1.0) << what << " pixel (" << x << "," << y << ")";
  }
}

// Each radius is drawn about a fixed centre; the set pixels must reach exactly ±radius on both
// axes.
TEST(Circle, OutermostPixelsOnRadiusColumnsAndRowsAndSymmetric) {
  const int cx = 320, cy = 240;
  for (int radius : {0, 1, 2, 3, 5, 28, 100, 239}) {
    const CirclePixels c = DrawCircle(cx, cy, radius);
    ASSERT_FALSE(c.points.empty()) << "radius " << radius;
    int minX = cx, maxX = cx, minY = cy, maxY = cy;
    for (auto [x, y] : c.points) {
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      auto at = [&](int px, int py) { return c.pixels[std::size_t(py) * display::kWidth + px]; };
      // Reflections in the vertical axis, the horizontal axis and the diagonal must all be set,
      // giving eightfold symmetry.
      EXPECT_EQ(at(2 * cx - x, y), 9) << "mirror in x, radius " << radius;
      EXPECT_EQ(at(x, 2 * cy - y), 9) << "mirror in y, radius " << radius;
      EXPECT_EQ(at(cx + (y - cy), cy + (x - cx)), 9) << "transpose, radius " << radius;
    }
    // For radius 5 the pixels must span columns 315 to 325 and rows 235 to 245.
    EXPECT_EQ(minX, cx - radius);
    EXPECT_EQ(maxX, cx + radius);
    EXPECT_EQ(minY, cy - radius);
    EXPECT_EQ(maxY, cy + radius);
    ExpectNearTrueCircle(c, cx, cy, radius, "centred");
    // No gaps: every column of its span holds a pixel on or above the centre row and one on or
    // below it.
    for (int x = cx - radius; x <= cx + radius; ++x) {
      int above = 0, below = 0;
      for (int y = cy - radius; y <= cy + radius; ++y) {
        if (c.pixels[std::size_t(y) * display::kWidth + x] == 0) continue;
        // Pixels on the centre row count for both halves, so the leftmost and rightmost columns
        // pass with their single pixel at cy.
        above += y <= cy;
        below += y >= cy;
      }
      EXPECT_GT(above, 0) << "column " << x << ", radius " << radius;
      EXPECT_GT(below, 0) << "column " << x << ", radius " << radius;
    }
  }
}

// A circle and whether any of its outline falls on the page.
struct HugeCircle {
  int cx, cy, radius;
  bool anyOnPage;
};

// Radii up to 65535 about centres up to the int16 extremes: the outline is clipped, the arithmetic
// does not overflow, and circles that cannot touch the page draw nothing.
const HugeCircle kHugeCircles[] = {
    {320, 240, 65535, false},        {kMin, kMin, 65535, false},       {kMax, kMax, 65535, false},
    {kMin, 240, 32768 + 100, true},  {320, kMin, 32768 + 240, true},   {kMax, kMax, 45600, true},
    {0, 0, 790, true},               {639, 479, 700, true},            {320, 240, 400, true},
    {kMin, kMax, 65535, false},      {kMin, kMin, 46500, true},        {kMax, kMin, 0, false},
};

// A radius of 65535 squared is 4294836225, beyond a 32-bit signed int, so the drawing's distance
// arithmetic needs wider types.
TEST(Circle, HugeRadiiAndExtremeCentresClipSafely) {
  for (const HugeCircle& h : kHugeCircles) {
    const CirclePixels c = DrawCircle(h.cx, h.cy, h.radius);
    // Presence is checked in both directions: pixels must appear when expected and be absent
    // otherwise.
    EXPECT_EQ(!c.points.empty(), h.anyOnPage) << h.cx << "," << h.cy << " r " << h.radius;
    ExpectNearTrueCircle(c, h.cx, h.cy, h.radius, "huge");
  }
}

// --- Golden picture support ---------------------------------------------------------------------

TEST(Picture, PalettedPngRoundTripKeepsEveryIndex) {
  const int width = 32, height = 16;
  std::vector<uint8_t> pixels(width * height);
  // Because 7 is odd, i × 7 modulo 256 takes every byte value once in each 256 pixels, so each
  // palette index is stored.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  const std::string path = std::string(TP_ACTUAL_DIR) + "/roundtrip.png";
  std::string error;
  ASSERT_TRUE(picture::SavePng(path, pixels.data(), width, height, &error)) << error;
  const std::optional<picture::Indexed> loaded = picture::LoadPng(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, width);
  EXPECT_EQ(loaded->height, height);
  EXPECT_EQ(loaded->pixels, pixels);
  // A missing file gives an empty optional rather than a test failure.
  EXPECT_FALSE(picture::LoadPng(std::string(TP_GOLDEN_DIR) + "/no-such-picture.png").has_value());
}

// A picture that differs from its golden fails, and the diff marks exactly the wrong pixels.
TEST(Picture, MismatchWritesActualAndDiffPictures) {
  // With TP_UPDATE_GOLDEN set to 1, the altered pixels below would be recorded as the golden.
  if (const char* update = std::getenv("TP_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    GTEST_SKIP() << "would overwrite a golden";
  }
  // Depends on the primitives golden being recorded already.
  std::optional<picture::Indexed> golden = picture::LoadPng(std::string(TP_GOLDEN_DIR) + "/primitives.png");
  ASSERT_TRUE(golden.has_value()) << "record the primitives golden first";
  std::vector<uint8_t> wrong = golden->pixels;
  // First, an interior and the last pixel; index 1234 needs a golden of more than 1235 pixels.
  // Adding 1 wraps 255 to 0, which still differs.
  const std::size_t changed[] = {0, 1234, wrong.size() - 1};
  for (std::size_t i : changed) wrong[i] = static_cast<uint8_t>(wrong[i] + 1);
  const std::string diffPath = std::string(TP_ACTUAL_DIR) + "/primitives_diff.png";
  // Removing the old diff makes the load below prove this run wrote it.
  std::filesystem::remove(diffPath);
  // Passes only if the call raises exactly one non-fatal failure whose message contains "differs
  // from"; the failure does not fail this test.
  EXPECT_NONFATAL_FAILURE(
      picture::ExpectMatchesGolden("primitives", wrong.data(), golden->width, golden->height),
      "differs from");
  const std::optional<picture::Indexed> actual =
      picture::LoadPng(std::string(TP_ACTUAL_DIR) + "/primitives_actual.png");
  ASSERT_TRUE(actual.has_value());
  EXPECT_EQ(actual->pixels, wrong);
  const std::optional<picture::Indexed> diff = picture::LoadPng(diffPath);
  ASSERT_TRUE(diff.has_value());
  std::vector<std::size_t> marked;
  for (std::size_t i = 0; i < diff->pixels.size(); ++i) {
    // A pixel counts as marked when its entry is pure red 0xFC0000, which is entry 40; any other
    // colour is unmarked.
    if (kPalette[diff->pixels[i]] == 0xFC0000) marked.push_back(i);
  }
  // changed is ascending and the scan is in index order, so equal vectors mean exactly these
  // pixels are marked.
  EXPECT_EQ(marked, std::vector<std::size_t>(std::begin(changed), std::end(changed)));
  // Removes both written files so later runs start without them.
  std::filesystem::remove(diffPath);
  std::filesystem::remove(std::string(TP_ACTUAL_DIR) + "/primitives_actual.png");
}

}  // namespace
