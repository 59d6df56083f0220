// Tests of the embedded fonts, which the build cuts down to the code page: every character of the code
// page that the installed font has is still there, and renders to the same pixels with the same
// metrics at every size the screens use, so the cut loses nothing the program can show.
#include "display/cp1252.h"
#include "display/text.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern const unsigned char FontMonoData[];
extern const std::size_t FontMonoDataSize;
extern const unsigned char FontSansData[];
extern const std::size_t FontSansDataSize;

namespace {

namespace tx = display::text;

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What FreeType gives for one character, hinted and rendered in monochrome as the program does it.
struct Rendered {
  FT_UInt index = 0;
  FT_Fixed advance = 0;  // from the metrics alone (FT_Get_Advance)
  FT_Pos slotAdvance = 0;
  int left = 0;
  int top = 0;
  unsigned width = 0;
  unsigned rows = 0;
  std::vector<unsigned char> bits;  // row by row, each row (width + 7) / 8 bytes
};

class FontPair : public ::testing::TestWithParam<tx::Face> {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    const bool mono = GetParam() == tx::kMono;
    original_ = ReadFile(mono ? TP_FONT_MONO : TP_FONT_SANS);
    ASSERT_FALSE(original_.empty()) << "cannot read the installed font";
    ASSERT_EQ(FT_New_Memory_Face(library_, original_.data(), static_cast<FT_Long>(original_.size()), 0, &original_face_), 0);
    ASSERT_EQ(FT_New_Memory_Face(library_, mono ? FontMonoData : FontSansData,
                                 static_cast<FT_Long>(mono ? FontMonoDataSize : FontSansDataSize), 0, &embedded_face_),
              0);
  }
  void TearDown() override {
    if (embedded_face_ != nullptr) FT_Done_Face(embedded_face_);
    if (original_face_ != nullptr) FT_Done_Face(original_face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  static Rendered Render(FT_Face face, int ppem, char32_t code) {
    constexpr FT_Int32 kFlags = FT_LOAD_TARGET_MONO;  // as the text painter loads glyphs
    Rendered out;
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)), 0);
    out.index = FT_Get_Char_Index(face, code);
    EXPECT_EQ(FT_Get_Advance(face, out.index, kFlags, &out.advance), 0);
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | kFlags), 0);
    const FT_GlyphSlot slot = face->glyph;
    out.slotAdvance = slot->advance.x;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = slot->bitmap.width;
    out.rows = slot->bitmap.rows;
    const unsigned rowBytes = (out.width + 7) / 8;
    for (unsigned row = 0; row < out.rows; ++row) {
      const unsigned char* bits = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
      out.bits.insert(out.bits.end(), bits, bits + rowBytes);
    }
    return out;
  }

  FT_Library library_ = nullptr;
  std::vector<unsigned char> original_;
  FT_Face original_face_ = nullptr;
  FT_Face embedded_face_ = nullptr;
};

// A character the installed font draws with a glyph of its own must not fall back to .notdef.
TEST_P(FontPair, KeepsEveryCodePageCharacterTheInstalledFontHas) {
  int kept = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code = display::cp1252::CodePoint(static_cast<uint8_t>(byte));
    const bool has = FT_Get_Char_Index(original_face_, code) != 0;
    EXPECT_EQ(FT_Get_Char_Index(embedded_face_, code) != 0, has) << "byte " << byte << ", U+" << std::hex << static_cast<uint32_t>(code);
    kept += has ? 1 : 0;
  }
  EXPECT_EQ(kept, 0x7F - 0x20 + 0x100 - 0xA0 + 27);  // the printable code page: 27 defined in 0x80..0x9F
}

// The pixels, offsets and advances of every byte at every cell height the screens' sizes give (1 to
// 5 and the default: 8 to 40 rows), the small ones around them, and one large size.
TEST_P(FontPair, RendersEveryByteAsTheInstalledFont) {
  std::vector<int> cellHeights;
  for (int height = 1; height <= 48; ++height) cellHeights.push_back(height);
  cellHeights.push_back(tx::kMaxCellHeight);
  int mismatches = 0;
  std::string first;  // the first few, to say where to look
  for (const int height : cellHeights) {
    tx::Font* font = tx::GetFont(GetParam(), height);
    ASSERT_NE(font, nullptr);
    const int ppem = tx::MetricsOf(*font).ppem;
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t code = display::cp1252::CodePoint(static_cast<uint8_t>(byte));
      const Rendered original = Render(original_face_, ppem, code);
      const Rendered embedded = Render(embedded_face_, ppem, code);
      // Glyph numbers differ after the cut; only whether there is a glyph must not.
      const bool same = (original.index != 0) == (embedded.index != 0) && original.advance == embedded.advance &&
                        original.slotAdvance == embedded.slotAdvance && original.left == embedded.left &&
                        original.top == embedded.top && original.width == embedded.width &&
                        original.rows == embedded.rows && original.bits == embedded.bits;
      if (!same && ++mismatches <= 5) {
        first += " byte " + std::to_string(byte) + " at cell height " + std::to_string(height) + ";";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "differ:" << first;
}

// What the layer draws and measures with, for every byte at the same cell heights, is what FreeType
// renders from the embedded font: the glyphs made at build time for the screens' sizes as much as
// those FreeType renders at run time for the others.
TEST_P(FontPair, LayerGlyphsAreFreeTypes) {
  int mismatches = 0;
  std::string first;
  for (int height = 1; height <= 48; ++height) {
    tx::Font* font = tx::GetFont(GetParam(), height);
    ASSERT_NE(font, nullptr);
    const int ppem = tx::MetricsOf(*font).ppem;
    for (int byte = 0; byte < 256; ++byte) {
      const Rendered expected = Render(embedded_face_, ppem, display::cp1252::CodePoint(static_cast<uint8_t>(byte)));
      const tx::Glyph& glyph = tx::GlyphOf(*font, static_cast<uint8_t>(byte));
      std::vector<unsigned char> bits;
      for (int row = 0; row < glyph.rows; ++row) {
        for (int col = 0; col < glyph.width; col += 8) {
          unsigned char octet = 0;
          for (int i = 0; i < 8 && col + i < glyph.width; ++i) {
            if (glyph.mask[static_cast<std::size_t>(row) * glyph.width + col + i] != 0) octet |= 0x80 >> i;
          }
          bits.push_back(octet);
        }
      }
      const bool empty = expected.width == 0 || expected.rows == 0;
      const bool same = glyph.advance == static_cast<int>((expected.slotAdvance + 32) >> 6) &&
                        tx::AdvanceOf(*font, static_cast<uint8_t>(byte)) ==
                            static_cast<int>((expected.advance + 0x8000) >> 16) &&
                        (empty ? glyph.width == 0 || glyph.rows == 0
                               : glyph.left == expected.left && glyph.top == expected.top &&
                                     glyph.width == static_cast<int>(expected.width) &&
                                     glyph.rows == static_cast<int>(expected.rows) && bits == expected.bits);
      if (!same && ++mismatches <= 5) {
        first += " byte " + std::to_string(byte) + " at cell height " + std::to_string(height) + ";";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "differ:" << first;
}

INSTANTIATE_TEST_SUITE_P(Faces, FontPair, ::testing::Values(tx::kMono, tx::kSans),
                         [](const ::testing::TestParamInfo<tx::Face>& param) {
                           return std::string(param.param == tx::kMono ? "Mono" : "Sans");
                         });

}  // namespace
