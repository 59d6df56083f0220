// Text for the display core: monochrome glyph masks of the embedded Liberation fonts, cached per
// face and cell height (made at build time for the screens' own sizes, by FreeType otherwise), layout
// and painting.
#include "display/text.h"

#include "display/cp1252.h"
#include "display/freetype.h"
#include "display/glyph_tables.h"  // defined only where the build made the tables (TP_GLYPH_TABLES)

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>

namespace display::text {

struct Font {
  Typefaces::Library* library;  // the set it belongs to, which renders and measures its glyphs
  Face face;
  Metrics metrics;
  const tables::FontEntry* table = nullptr;  // its glyphs made at build time, if they were
  std::unique_ptr<Glyph[]> glyphs;  // 256, allocated with the first glyph
  std::bitset<256> rendered;
  std::array<int, 256> advances{};  // kept when the glyph cache is dropped: they cost no memory to speak of
  std::bitset<256> measured;
};

namespace {

// Above this many bytes of cached masks the cache is dropped and refilled on demand. The screens
// need a few tens of kilobytes; only strange sizes in bulk come near it.
constexpr std::size_t kGlyphBudget = std::size_t{16} << 20;

#if TP_GLYPH_TABLES
const tables::FontEntry* TableFor(Face face, int cellHeight) {
  for (int i = 0; i < tables::kFontCount; ++i) {
    if (tables::kFonts[i].face == face && tables::kFonts[i].cellHeight == cellHeight) return &tables::kFonts[i];
  }
  return nullptr;
}

// A glyph made at build time, as FreeType gave it.
Glyph GlyphFromTable(const tables::FontEntry& font, uint8_t byte) {
  const tables::GlyphEntry& entry = tables::kGlyphs[font.firstGlyph + byte];
  Glyph glyph;
  glyph.left = entry.left;
  glyph.top = entry.top;
  glyph.width = entry.width;
  glyph.rows = entry.rows;
  glyph.advance = entry.advance;
  glyph.mask.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  const uint8_t* bits = tables::kBits + entry.bits;
  const int pitch = (glyph.width + 7) / 8;
  for (int row = 0; row < glyph.rows; ++row) {
    for (int col = 0; col < glyph.width; ++col) {
      const bool set = (bits[row * pitch + (col >> 3)] & (0x80 >> (col & 7))) != 0;
      glyph.mask[static_cast<std::size_t>(row) * glyph.width + col] = set ? 0xFF : 0x00;
    }
  }
  return glyph;
}

int AdvanceFromTable(const tables::FontEntry& font, uint8_t byte) {
  return tables::kGlyphs[font.firstGlyph + byte].measured;
}
#else
const tables::FontEntry* TableFor(Face, int) { return nullptr; }
Glyph GlyphFromTable(const tables::FontEntry&, uint8_t) { return Glyph{}; }
int AdvanceFromTable(const tables::FontEntry&, uint8_t) { return 0; }
#endif

}  // namespace

// The two embedded faces' metrics, FreeType when a glyph is not in the tables (opened on first
// need), and the set's fonts.
class Typefaces::Library {
 public:
  Library() {
#if TP_GLYPH_TABLES
    faces_[kMono] = tables::kFaces[kMono];
    faces_[kSans] = tables::kFaces[kSans];
#else
    if (!Live().ok()) return;
    faces_[kMono] = live_->MetricsOf(kMono);
    faces_[kSans] = live_->MetricsOf(kSans);
#endif
    ok_ = true;
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool ok() const { return ok_; }

  Metrics MetricsFor(Face face, int cellHeight) const { return CellMetrics(faces_[face], cellHeight); }

  FreeTypeFaces& Live() {
    if (!live_) live_ = std::make_unique<FreeTypeFaces>();
    return *live_;
  }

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
  FaceMetrics faces_[2];
  std::unique_ptr<FreeTypeFaces> live_;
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
    const tables::FontEntry* table = TableFor(face, cellHeight);
    if (table == nullptr && !library.Live().ok()) return nullptr;
    font = std::make_unique<Font>();
    font->library = library_;
    font->face = face;
    font->metrics = library.MetricsFor(face, cellHeight);
    font->table = table;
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
    font.glyphs[byte] = font.table != nullptr
                            ? GlyphFromTable(*font.table, byte)
                            : font.library->Live().Render(font.face, font.metrics.ppem, cp1252::CodePoint(byte));
    font.rendered[byte] = true;
    font.library->cachedBytes += font.glyphs[byte].mask.size() + sizeof(Glyph);
  }
  return font.glyphs[byte];
}

int AdvanceOf(Font& font, uint8_t byte) {
  if (!font.measured[byte]) {
    font.advances[byte] = font.table != nullptr
                              ? AdvanceFromTable(*font.table, byte)
                              : font.library->Live().Advance(font.face, font.metrics.ppem, cp1252::CodePoint(byte));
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
