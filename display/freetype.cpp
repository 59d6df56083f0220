// FreeType over the embedded fonts, loaded on first use where TP_FREETYPE_LOADED is set.
#include "display/freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#if TP_FREETYPE_LOADED
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstddef>

// The two embedded font files: the constructor builds faces[0] from the mono data and faces[1]
// from the sans data, so a Face value indexes both faces and metrics_ in that order.
extern const unsigned char FontMonoData[];
extern const std::size_t FontMonoDataSize;
extern const unsigned char FontSansData[];
extern const std::size_t FontSansDataSize;

namespace display::text {
namespace {

// The routines used, by pointer: taken from the library loaded at run time, or the linked ones.
struct Api {
  decltype(&FT_Init_FreeType) Init;
  decltype(&FT_Done_FreeType) Done;
  decltype(&FT_New_Memory_Face) NewMemoryFace;
  decltype(&FT_Done_Face) DoneFace;
  decltype(&FT_Get_Sfnt_Table) GetSfntTable;
  decltype(&FT_Set_Pixel_Sizes) SetPixelSizes;
  decltype(&FT_Get_Char_Index) GetCharIndex;
  decltype(&FT_Get_Advance) GetAdvance;
  decltype(&FT_Load_Char) LoadChar;
};

#if TP_FREETYPE_LOADED
// Looks one routine up by name into the matching Api member; a false result stops the && chain
// below at the first missing name.
template <typename F>
bool Take(void* library, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(library, name));
  return to != nullptr;
}

// Loaded once for the process and kept: nullptr when the library or a routine is missing.
const Api* TheApi() {
  // The lambda runs once, on the first call, under C++'s guarded static initialisation. `loaded`
  // is static so the returned pointer outlives the lambda, and the library handle is never closed,
  // so the pointers stay valid for the process.
  static const Api* const api = []() -> const Api* {
    void* library = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Api loaded{};
    const bool all = Take(library, "FT_Init_FreeType", loaded.Init) && Take(library, "FT_Done_FreeType", loaded.Done) &&
                     Take(library, "FT_New_Memory_Face", loaded.NewMemoryFace) &&
                     Take(library, "FT_Done_Face", loaded.DoneFace) &&
                     Take(library, "FT_Get_Sfnt_Table", loaded.GetSfntTable) &&
                     Take(library, "FT_Set_Pixel_Sizes", loaded.SetPixelSizes) &&
                     Take(library, "FT_Get_Char_Index", loaded.GetCharIndex) &&
                     Take(library, "FT_Get_Advance", loaded.GetAdvance) && Take(library, "FT_Load_Char", loaded.LoadChar);
    return all ? &loaded : nullptr;
  }();
  return api;
}
#else
// The linked build fills the same table with the library's own routines, so TheApi never returns
// nullptr here.
const Api* TheApi() {
  static const Api linked{&FT_Init_FreeType, &FT_Done_FreeType,  &FT_New_Memory_Face,
                          &FT_Done_Face,     &FT_Get_Sfnt_Table, &FT_Set_Pixel_Sizes,
                          &FT_Get_Char_Index, &FT_Get_Advance,   &FT_Load_Char};
  return &linked;
}
#endif

// Hinted for monochrome: crisp at 16 px and legible at 8.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

}  // namespace

// Both divisions round half up: adding span before dividing by 2 * span. For example, unitsPerEm
// 2048, ascender 1901, descender -483 and a 16-pixel cell give span 2384, ppem 67920 / 4768 = 14
// and baseline 63216 / 4768 = 13. The constructor only accepts faces with a positive span, so the
// divisor is never zero; ppem is kept at least 1.
Metrics CellMetrics(const FaceMetrics& face, int cellHeight) {
  const long span = face.ascender - face.descender;
  const long ppem = (2L * cellHeight * face.unitsPerEm + span) / (2 * span);
  const long baseline = (2L * cellHeight * face.ascender + span) / (2 * span);
  return Metrics{cellHeight, static_cast<int>(std::max(ppem, 1L)), static_cast<int>(baseline)};
}

struct FreeTypeFaces::State {
  const Api* api = nullptr;
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
};

// Any failure returns early with ok_ still false. Faces opened before the failure stay in the
// State, and the destructor frees them.
FreeTypeFaces::FreeTypeFaces() : state_(new State) {
  State& s = *state_;
  s.api = TheApi();
  if (s.api == nullptr || s.api->Init(&s.library) != 0) return;
  const unsigned char* data[2] = {FontMonoData, FontSansData};
  const std::size_t sizes[2] = {FontMonoDataSize, FontSansDataSize};
  for (int i = 0; i < 2; ++i) {
    if (s.api->NewMemoryFace(s.library, data[i], static_cast<FT_Long>(sizes[i]), 0, &s.faces[i]) != 0) return;
    const auto* hhea = static_cast<const TT_HoriHeader*>(s.api->GetSfntTable(s.faces[i], FT_SFNT_HHEA));
    if (hhea == nullptr || hhea->Ascender <= 0 || hhea->Ascender - hhea->Descender <= 0) return;
    metrics_[i] = FaceMetrics{s.faces[i]->units_per_EM, hhea->Ascender, hhea->Descender};
  }
  ok_ = true;
}

// When TheApi gave nullptr, the library and both faces are still null, so no call goes through the
// missing table.
FreeTypeFaces::~FreeTypeFaces() {
  State& s = *state_;
  for (FT_Face face : s.faces) {
    if (face != nullptr) s.api->DoneFace(face);
  }
  if (s.library != nullptr) s.api->Done(s.library);
  delete state_;
}

// ppem_ starts at 0, so the first call for each face always sets the size. A failed set leaves the
// cached size as it was.
bool FreeTypeFaces::SetPixelSize(Face face, int ppem) {
  if (!ok_) return false;
  if (ppem_[face] == ppem) return true;
  if (state_->api->SetPixelSizes(state_->faces[face], 0, static_cast<FT_UInt>(ppem)) != 0) return false;
  ppem_[face] = ppem;
  return true;
}

// The advance uses the same monochrome load flags as Render, so a measured width matches the drawn
// one. The +0x8000 rounds the 16.16 value to the nearest pixel: 0x00098000 (9.5) becomes 10.
int FreeTypeFaces::Advance(Face face, int ppem, char32_t code) {
  FT_Fixed advance = 0;
  if (!SetPixelSize(face, ppem)) return 0;
  const FT_UInt index = state_->api->GetCharIndex(state_->faces[face], code);
  if (state_->api->GetAdvance(state_->faces[face], index, kLoadFlags, &advance) != 0) return 0;
  return static_cast<int>((advance + 0x8000) >> 16);  // 16.16 fixed point
}

// The 26.6 advance is rounded the same way (+32, >>6). A glyph with no bitmap, such as a space, or
// a non-monochrome bitmap keeps its advance and returns an empty mask.
Glyph FreeTypeFaces::Render(Face face, int ppem, char32_t code) {
  Glyph glyph;
  if (!SetPixelSize(face, ppem)) return glyph;
  FT_Face ft = state_->faces[face];
  if (state_->api->LoadChar(ft, code, FT_LOAD_RENDER | kLoadFlags) != 0) return glyph;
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
      // Monochrome rows pack eight pixels per byte, most significant bit first. Column 10, for
      // example, reads byte 1 under mask 0x80 >> 2 = 0x20.
      out[col] = (bits[col >> 3] & (0x80 >> (col & 7))) != 0 ? 0xFF : 0x00;
    }
  }
  return glyph;
}

}  // namespace display::text
