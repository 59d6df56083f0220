// Text for the display core: FreeType over the embedded Liberation fonts, monochrome glyph masks
// cached per face and cell height, layout and painting. Used by the program's thread only.
#include "display/text.h"

#include "display/cp1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>

extern const unsigned char FontMonoData[];
extern const std::size_t FontMonoDataSize;
extern const unsigned char FontSansData[];
extern const std::size_t FontSansDataSize;

namespace display::text {

struct Font {
  Typefaces::Library* library;  // the set it belongs to, which renders and measures its glyphs
  Face face;
  Metrics metrics;
  std::unique_ptr<Glyph[]> glyphs;  // 256, allocated with the first glyph
  std::bitset<256> rendered;
  std::array<int, 256> advances{};  // kept when the glyph cache is dropped: they cost no memory to speak of
  std::bitset<256> measured;
};

namespace {

// Above this many bytes of cached masks the cache is dropped and refilled on demand. The screens
// need a few tens of kilobytes; only strange sizes in bulk come near it.
constexpr std::size_t kGlyphBudget = std::size_t{16} << 20;

}  // namespace

// The two embedded faces, opened once per set, and the set's fonts.
class Typefaces::Library {
 public:
  Library() {
    if (FT_Init_FreeType(&library_) != 0) return;
    const unsigned char* data[2] = {FontMonoData, FontSansData};
    const std::size_t sizes[2] = {FontMonoDataSize, FontSansDataSize};
    for (int i = 0; i < 2; ++i) {
      if (FT_New_Memory_Face(library_, data[i], static_cast<FT_Long>(sizes[i]), 0, &faces_[i]) != 0) {
        return;
      }
      const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(faces_[i], FT_SFNT_HHEA));
      if (hhea == nullptr || hhea->Ascender <= 0 || hhea->Ascender - hhea->Descender <= 0) return;
      unitsPerEm_[i] = faces_[i]->units_per_EM;
      ascender_[i] = hhea->Ascender;
      descender_[i] = hhea->Descender;
    }
    ok_ = true;
  }
  ~Library() {
    for (FT_Face face : faces_) {
      if (face != nullptr) FT_Done_Face(face);
    }
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool ok() const { return ok_; }

  // The pixel size makes ascender - descender span the cell; the baseline splits the cell in the
  // same ratio. FreeType's own rounded size metrics are not used: they round outward.
  Metrics MetricsFor(Face face, int cellHeight) const {
    const long span = ascender_[face] - descender_[face];
    const long ppem = (2L * cellHeight * unitsPerEm_[face] + span) / (2 * span);
    const long baseline = (2L * cellHeight * ascender_[face] + span) / (2 * span);
    return Metrics{cellHeight, static_cast<int>(std::max(ppem, 1L)), static_cast<int>(baseline)};
  }

  // The hinted advance in whole pixels, as rendering would give it, from the font's metrics alone.
  int Advance(Face face, int ppem, char32_t code) {
    FT_Fixed advance = 0;
    if (!SetPixelSize(face, ppem)) return 0;
    const FT_UInt index = FT_Get_Char_Index(faces_[face], code);
    if (FT_Get_Advance(faces_[face], index, kLoadFlags, &advance) != 0) return 0;
    return static_cast<int>((advance + 0x8000) >> 16);  // 16.16 fixed point
  }

  // Renders one glyph in monochrome at the font's pixel size.
  Glyph Render(Face face, int ppem, char32_t code) {
    Glyph glyph;
    FT_Face ft = faces_[face];
    if (!SetPixelSize(face, ppem)) return glyph;
    if (FT_Load_Char(ft, code, FT_LOAD_RENDER | kLoadFlags) != 0) return glyph;
    const FT_GlyphSlot slot = ft->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.width == 0 || bitmap.rows == 0) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.mask.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
      const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      uint8_t* out = glyph.mask.data() + static_cast<std::ptrdiff_t>(row) * glyph.width;
      for (int col = 0; col < glyph.width; ++col) {
        out[col] = (bits[col >> 3] & (0x80 >> (col & 7))) != 0 ? 0xFF : 0x00;
      }
    }
    return glyph;
  }

 private:
  // Hinted for monochrome: crisp at 16 px and legible at 8.
  static constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

  bool SetPixelSize(Face face, int ppem) {
    if (ppem_[face] == ppem) return true;
    if (FT_Set_Pixel_Sizes(faces_[face], 0, static_cast<FT_UInt>(ppem)) != 0) return false;
    ppem_[face] = ppem;
    return true;
  }

  FT_Library library_ = nullptr;
  FT_Face faces_[2] = {nullptr, nullptr};

 public:
  std::unique_ptr<Font> fonts[2][kMaxCellHeight + 1];
  std::size_t cachedBytes = 0;

  void DropGlyphs() {
    for (auto& byFace : fonts) {
      for (auto& font : byFace) {
        if (font) {
          font->glyphs.reset();
          font->rendered.reset();
        }
      }
    }
    cachedBytes = 0;
  }

 private:
  long unitsPerEm_[2] = {0, 0};
  long ascender_[2] = {0, 0};
  long descender_[2] = {0, 0};
  int ppem_[2] = {0, 0};  // the pixel size each face is set to now
  bool ok_ = false;
};

Typefaces::Typefaces() : library_(new Library) {}

Typefaces::~Typefaces() { delete library_; }

Font* Typefaces::Get(Face face, int cellHeight) {
  if (cellHeight < 1 || cellHeight > kMaxCellHeight) return nullptr;
  Library& library = *library_;
  if (!library.ok()) return nullptr;
  if (library.cachedBytes > kGlyphBudget) library.DropGlyphs();
  std::unique_ptr<Font>& font = library.fonts[face][cellHeight];
  if (!font) {
    font = std::make_unique<Font>();
    font->library = library_;
    font->face = face;
    font->metrics = library.MetricsFor(face, cellHeight);
  }
  return font.get();
}

Typefaces& ProgramTypefaces() {
  static Typefaces programs;
  return programs;
}

Font* GetFont(Face face, int cellHeight) { return ProgramTypefaces().Get(face, cellHeight); }

const Metrics& MetricsOf(const Font& font) { return font.metrics; }

const Glyph& GlyphOf(Font& font, uint8_t byte) {
  if (!font.rendered[byte]) {
    if (!font.glyphs) font.glyphs = std::make_unique<Glyph[]>(256);
    font.glyphs[byte] = font.library->Render(font.face, font.metrics.ppem, cp1252::CodePoint(byte));
    font.rendered[byte] = true;
    font.library->cachedBytes += font.glyphs[byte].mask.size() + sizeof(Glyph);
  }
  return font.glyphs[byte];
}

int AdvanceOf(Font& font, uint8_t byte) {
  if (!font.measured[byte]) {
    font.advances[byte] = font.library->Advance(font.face, font.metrics.ppem, cp1252::CodePoint(byte));
    font.measured[byte] = true;
  }
  return font.advances[byte];
}

int MeasureText(Font& font, std::string_view text) {
  int width = 0;
  for (const char c : text) width += AdvanceOf(font, static_cast<uint8_t>(c));
  return width;
}

Origin PlaceText(const Metrics& metrics, int width, int x, int y, int horizontal, int vertical) {
  Origin origin{x, y};
  if (horizontal == 1) origin.left -= width / 2;
  if (horizontal == 2) origin.left -= width;
  if (vertical == 1) origin.top -= metrics.cellHeight;
  if (vertical == 2) origin.top -= metrics.baseline;
  return origin;
}

void PaintText(const Canvas& canvas, Font& font, Origin origin, std::string_view text,
               uint8_t colour) {
  const int baselineRow = origin.top + font.metrics.baseline;
  int pen = origin.left;
  for (const char c : text) {
    const Glyph& glyph = GlyphOf(font, static_cast<uint8_t>(c));
    const int x0 = pen + glyph.left;
    const int y0 = baselineRow - glyph.top;
    pen += glyph.advance;
    // The part of the mask that lies on the canvas.
    const Box on = Clip(canvas, Box{x0, y0, x0 + glyph.width - 1, y0 + glyph.rows - 1});
    if (on.Empty()) continue;
    const int colBegin = on.left - x0;
    const int count = on.right - on.left + 1;
    for (int row = on.top - y0; row <= on.bottom - y0; ++row) {
      const uint8_t* mask = glyph.mask.data() + static_cast<std::ptrdiff_t>(row) * glyph.width + colBegin;
      uint8_t* out = canvas.pixels + static_cast<std::ptrdiff_t>(y0 + row) * canvas.width + on.left;
      for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((out[i] & ~mask[i]) | (colour & mask[i]));
    }
  }
}

}  // namespace display::text
