// The Windows-1252 code page of the program's texts: one table, and the conversions to and from
// Unicode that the text painter (glyph look-up) and the window (caption, typed text) need. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace display::cp1252 {

// U+FFFD, the replacement character: what the five bytes that the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become, wherever they are shown.
inline constexpr char32_t kUndefined = 0xFFFD;

// The Unicode code point of a byte.
char32_t CodePoint(uint8_t byte);

// The byte of a code point; '?' for a code point the code page lacks, a control character (below
// 0x20, 0x7F, and the C1 range) or kUndefined.
char ByteOf(char32_t code);

// A Windows-1252 text as UTF-8 (the caption).
std::string ToUtf8(std::string_view text);

// UTF-8 as Windows-1252, one byte per character (typed text); characters that ByteOf cannot give and
// malformed bytes each become one '?'.
std::string FromUtf8(std::string_view text);

}  // namespace display::cp1252
