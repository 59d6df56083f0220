// Putting the page on a screen: the scale from the desktop's resolution, the picture's place in a
// window of any size, pixel values in a visual's channel masks, and the scaled copy.
#include "display/present.h"

#include "display/core.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

namespace pr = display::present;

TEST(Present, ScaleFollowsTheDpiAndFitsTheScreen) {
  const struct {
    double dpi;
    int width, height;
    double scale;
  } cases[] = {
      {0, 3840, 2160, 1},     // no Xft.dpi: as before
      {96, 3840, 2160, 1},    {120, 3840, 2160, 1.25}, {144, 3840, 2160, 1.5}, {168, 3840, 2160, 1.75},
      {100, 3840, 2160, 166.0 / 160},  // down to a step: 664 x 498
      {192, 1920, 1200, 2},   // 1280 x 960 plus the frame fits
      {192, 1024, 768, 1.5},  // it does not: the largest that does, 960 x 720 in 1008 x 720 of room
      {288, 1920, 1200, 2.4}, // 3 does not fit: 1536 x 1152
      {288, 3840, 2160, 3},
      {192, 700, 500, 1},     // not even the page and its frame: 1, as without a frame
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pr::ScaleFor(c.dpi, c.width, c.height, 16, 48), c.scale) << c.dpi << " dpi on " << c.width;
  }
}

// Whatever size a window manager or another client gives the window, the picture is the largest
// that fits (up to the desktop's scale, down to a step), centred; too small a window shows the
// page's start.
TEST(Present, ThePictureFollowsTheWindowsSize) {
  const struct {
    int width, height;
    double maxScale;
    pr::Placement placement;
  } cases[] = {
      {640, 480, 1, {1, 0, 0}},
      {1280, 960, 2, {2, 0, 0}},
      {800, 600, 1.25, {1.25, 0, 0}},
      {1400, 700, 2, {233.0 / 160, 234, 0}},   // 932 x 699: once crashed at scale 2
      {1300, 959, 2, {319.0 / 160, 12, 1}},    // one row short of scale 2: 1276 x 957
      {941, 1058, 2, {235.0 / 160, 0, 176}},   // a tiling window manager's tile: 940 x 705
      {1920, 1080, 2, {2, 320, 60}},
      {1920, 1080, 1, {1, 640, 300}},  // never above the desktop's scale
      {1920, 1080, 1.5, {1.5, 480, 180}},
      {3840, 2160, 4, {4, 640, 120}},
      {500, 300, 2, {1, 0, 0}},        // smaller than the page: its top-left part
      {700, 300, 1, {1, 30, 0}},
      {0, 0, 2, {1, 0, 0}},
      {640, 480, 0, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const pr::Placement p = pr::PlaceIn(c.width, c.height, c.maxScale);
    EXPECT_EQ(p, c.placement) << c.width << " x " << c.height << " up to " << c.maxScale << ": scale " << p.scale
                              << " at " << p.x << ", " << p.y;
  }
}

// Clicks go through the same placement: the page pixel under the pointer, none in the black around.
TEST(Present, WindowPixelsMapToPagePixelsThroughThePlacement) {
  const struct {
    pr::Placement placement;
    int x, y;
    bool inside;
    int pageX, pageY;
  } cases[] = {
      {{1, 0, 0}, 0, 0, true, 0, 0},          {{1, 0, 0}, 639, 479, true, 639, 479},
      {{1, 0, 0}, 640, 10, false, 0, 0},      {{1, 0, 0}, 10, 480, false, 0, 0},
      {{1, 0, 0}, -1, 10, false, 0, 0},       {{2, 0, 0}, 1279, 959, true, 639, 479},
      {{2, 0, 0}, 1280, 0, false, 0, 0},      {{1, 150, 289}, 150 + 400, 289 + 97, true, 400, 97},  // FE
      {{1, 150, 289}, 149, 300, false, 0, 0}, {{1, 150, 289}, 800, 289 + 480, false, 0, 0},
      {{2, 320, 60}, 321, 61, true, 0, 0},    {{2, 320, 60}, 319, 61, false, 0, 0},
      {{3, 10, 20}, 10 + 3 * 5 + 2, 20 + 3 * 7, true, 5, 7},
      // At 1.5 page column 1 covers columns 1 and 2 (from 1.5 down to 1, up to 3), column 2 only 3.
      {{1.5, 0, 0}, 1, 0, true, 1, 0},        {{1.5, 0, 0}, 2, 2, true, 1, 1},
      {{1.5, 0, 0}, 3, 3, true, 2, 2},        {{1.5, 0, 0}, 959, 719, true, 639, 479},
      {{1.5, 0, 0}, 960, 0, false, 0, 0},     {{1.25, 0, 0}, 5, 4, true, 4, 3},
  };
  for (const auto& c : cases) {
    int px = -1, py = -1;
    EXPECT_EQ(pr::PagePoint(c.placement, c.x, c.y, px, py), c.inside) << c.x << ", " << c.y;
    if (c.inside) {
      EXPECT_EQ(std::make_pair(px, py), std::make_pair(c.pageX, c.pageY)) << c.x << ", " << c.y;
    }
  }
}

TEST(Present, PixelValuesWidenEachChannelExactly) {
  const struct {
    uint32_t rgb, red, green, blue, pixel;
  } cases[] = {
      {0xFCFCFC, 0xFF0000, 0x00FF00, 0x0000FF, 0xFCFCFC},                       // 24-bit: unchanged
      {0xFFFFFF, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FFFFFFF},               // 30-bit: full stays full
      {0x000000, 0x3FF00000, 0x000FFC00, 0x000003FF, 0},
      {0x80FC54, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x202u << 20 | 0x3F3u << 10 | 0x151u},
      {0xFFFFFF, 0xF800, 0x07E0, 0x001F, 0xFFFF},                               // 16-bit 5-6-5
      {0x54FC54, 0xE0, 0x1C, 0x03, 0x02u << 5 | 0x07u << 2 | 0x01u},            // 8-bit 3-3-2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pr::PixelFor(c.rgb, c.red, c.green, c.blue), c.pixel) << std::hex << c.rgb << " in " << c.red;
  }
}

TEST(Present, ScaledCopyMakesBlocksAndKeepsThePitch) {
  const uint8_t picture[] = {1, 2, 3, 4};  // 2 x 2
  std::vector<uint8_t> out(5 * 4, 0xEE);   // 4 x 4 at scale 2, rows of 5 bytes
  pr::CopyScaled(picture, 2, 2, 2, 2, out.data(), 5);
  const std::vector<uint8_t> expected = {1, 1, 2, 2, 0xEE, 1, 1, 2, 2, 0xEE, 3, 3, 4, 4, 0xEE, 3, 3, 4, 4, 0xEE};
  EXPECT_EQ(out, expected);
}

// Part of a picture (a window smaller than the page): only that part is written, nothing past it.
TEST(Present, ScaledCopyOfAPartWritesThatPartOnly) {
  const uint16_t picture[] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  std::vector<uint16_t> out(3 * 2, 0xEE);         // the first two pixels of the first row, rows of 3
  pr::CopyScaled(picture, 3, 2, 1, 1, out.data(), 3 * 2);
  EXPECT_EQ(out, (std::vector<uint16_t>{1, 2, 0xEE, 0xEE, 0xEE, 0xEE}));
  std::vector<uint16_t> scaled(4 * 4, 0xEE);  // 2 x 2 of it at scale 2
  pr::CopyScaled(picture + 1, 3, 2, 2, 2, scaled.data(), 4 * 2);
  EXPECT_EQ(scaled, (std::vector<uint16_t>{2, 2, 3, 3, 2, 2, 3, 3, 5, 5, 6, 6, 5, 5, 6, 6}));
}

}  // namespace

namespace {

namespace pr = display::present;

// Only what changed is converted: pixels outside the changed blocks of eight keep what `out` held
// (the last few, fewer than eight, are converted always), and `shown` becomes the picture.
TEST(Present, ConvertChangedConvertsOnlyWhatChanged) {
  const struct {
    const char* what;
    std::size_t changed;  // the one pixel that differs from what is shown, or none
  } cases[] = {{"nothing changed", SIZE_MAX}, {"in a block of eight", 3}, {"in the tail", 17}};
  for (const auto& c : cases) {
    std::vector<uint8_t> shown(19, 7), picture(19, 7);
    std::vector<uint32_t> out(19, 0xEEEEEE);  // stands for the conversion of what is shown
    if (c.changed != SIZE_MAX) picture[c.changed] = 15;
    pr::ConvertChanged(picture.data(), shown.data(), out.data(), out.size(), display::kPalette.data());
    EXPECT_EQ(shown, picture) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const bool converted = i >= 16 || (c.changed != SIZE_MAX && i / 8 == c.changed / 8);
      EXPECT_EQ(out[i], converted ? display::kPalette[picture[i]] : 0xEEEEEEu) << c.what << ", pixel " << i;
    }
  }
}

}  // namespace
