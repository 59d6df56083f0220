// The Windows-1252 code page: the table of 0x80..0x9F, where it differs from Latin-1, and the
// conversions both ways.
#include "display/cp1252.h"

#include <algorithm>
#include <array>

namespace display::cp1252 {
namespace {

// Marks the five bytes of 0x80..0x9F that the code page leaves undefined. ByteOf answers
// kUndefined with '?' before it searches this table, so a search never lands on one of these
// entries.
constexpr char32_t U = kUndefined;
// Entry i is the code point of byte 0x80 + i: 0x80 gives U+20AC at index 0, and 0x9F gives U+0178
// at index 31.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, U,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, U,      0x017D, U,      U,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, U,      0x017E, 0x0178};

// Writes one, two or three bytes. For example U+00E9 becomes 0xC3 0xA9, and U+20AC becomes 0xE2
// 0x82 0xAC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {  // every code point of the table lies below 0x10000
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t CodePoint(uint8_t byte) { return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : char32_t{byte}; }

char ByteOf(char32_t code) {
  // Printable ASCII and 0xA0..0xFF map to themselves. Controls and the C1 range are not in kHigh,
  // so they fall through to '?'.
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  if (code == kUndefined) return '?';
  const auto at = std::find(kHigh.begin(), kHigh.end(), code);
  // The matching index plus 0x80 is the byte. For example U+2122 sits at index 25 and gives 0x99.
  return at == kHigh.end() ? '?' : static_cast<char>(0x80 + (at - kHigh.begin()));
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  for (const char ch : text) AppendUtf8(out, CodePoint(static_cast<uint8_t>(ch)));
  return out;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3 and
    // 11110xxx 4. A stray continuation byte or a byte from 0xF8 up gives 0, which is invalid.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // A sequence that would run past the end of the text is invalid.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    // Only one byte is consumed, so the following bytes are read again as possible leads: "\xC3A"
    // gives "?A".
    if (!valid) {  // one '?' for the bad byte, then go on with the next
      out += '?';
      ++i;
      continue;
    }
    // The decoded value alone decides the byte. For example C3 A9 gives 0xE9, and any code point
    // ByteOf lacks gives '?'.
    out += ByteOf(c);
    i += length;
  }
  return out;
}

}  // namespace display::cp1252
