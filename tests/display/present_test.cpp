// Putting the page on a screen: the scale from the desktop's resolution, pixel values in a visual's
// channel masks, and the scaled copy.
#include "display/present.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace pr = display::present;

TEST(Present, XftDpiFromTheResourceString) {
  const struct {
    const char* resources;
    double dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144.5\nXft.hinting:\t1\n", 144.5},
      {"Xft.dpi: 96", 96},
      {"", 0},
      {"Xft.antialias:\t1\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t0\n", 0},
      {"Xft.dpi:\t99999999\n", 0},
      {"NotXft.dpi:\t192\n", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(pr::XftDpi(c.resources), c.dpi) << c.resources;
}

TEST(Present, ScaleFollowsTheDpiAndFitsTheScreen) {
  const struct {
    double dpi;
    int width, height;
    int scale;
  } cases[] = {
      {0, 3840, 2160, 1},     // no Xft.dpi: as before
      {96, 3840, 2160, 1},    {120, 3840, 2160, 1},  // 125 % rounds down
      {192, 1920, 1200, 2},   // 1280 x 960 plus the frame fits
      {192, 1024, 768, 1},    // it does not: back to 1
      {288, 1920, 1200, 2},   // 3 does not fit, 2 does
      {288, 3840, 2160, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pr::ScaleFor(c.dpi, c.width, c.height, 16, 48), c.scale) << c.dpi << " dpi on " << c.width;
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
  pr::CopyScaled(picture, 2, 2, 2, out.data(), 5);
  const std::vector<uint8_t> expected = {1, 1, 2, 2, 0xEE, 1, 1, 2, 2, 0xEE, 3, 3, 4, 4, 0xEE, 3, 3, 4, 4, 0xEE};
  EXPECT_EQ(out, expected);
}

}  // namespace
