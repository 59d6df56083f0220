// The Windows-1252 code page: bytes to code points for the glyphs, the caption as UTF-8, and typed
// UTF-8 text back to bytes.
#include "display/cp1252.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

namespace cp = display::cp1252;

TEST(Cp1252, BytesToCodePoints) {
  const struct {
    uint8_t byte;
    char32_t code;
  } cases[] = {{0x20, 0x20},   {0x41, 0x41},   {0x7E, 0x7E},   {0x80, 0x20AC}, {0x8A, 0x0160},
               {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0xA0},
               {0xB0, 0xB0},   {0xC9, 0xC9},   {0xFF, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(cp::CodePoint(c.byte), c.code) << std::hex << int{c.byte};
}

// The five bytes the code page leaves undefined are the replacement character wherever they show:
// drawn, in the caption, and back again as '?'.
TEST(Cp1252, UndefinedBytesBecomeTheReplacementCharacter) {
  for (const uint8_t byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(cp::CodePoint(byte), char32_t{0xFFFD}) << std::hex << int{byte};
    EXPECT_EQ(cp::ToUtf8(std::string(1, static_cast<char>(byte))), "\xEF\xBF\xBD") << std::hex << int{byte};
  }
  EXPECT_EQ(cp::FromUtf8("\xEF\xBF\xBD"), "?");
}

struct TextCase {
  const char* name;
  std::string cp1252;
  std::string utf8;
};

// Test lists and failures name the case.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class Caption : public ::testing::TestWithParam<TextCase> {};

TEST_P(Caption, ConvertsToUtf8) { EXPECT_EQ(cp::ToUtf8(GetParam().cp1252), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Caption,
    ::testing::Values(TextCase{"Ascii", "TABELUL PERIODIC AL LUI MENDELEEV", "TABELUL PERIODIC AL LUI MENDELEEV"},
                      TextCase{"DegreeSign", "20\xB0" "C", "20\xC2\xB0" "C"},
                      TextCase{"Latin1Letters", "\xE9\xFF", "\xC3\xA9\xC3\xBF"},
                      TextCase{"EuroAndQuotes", "\x80\x93\x94", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D"}),
    [](const auto& test) { return std::string(test.param.name); });

class TypedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TypedText, ConvertsToCp1252) { EXPECT_EQ(cp::FromUtf8(GetParam().utf8), GetParam().cp1252); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedText,
    ::testing::Values(TextCase{"Ascii", "Az09 ~", "Az09 ~"}, TextCase{"Latin1", "\xE9\xB0", "\xC3\xA9\xC2\xB0"},
                      TextCase{"HighPunctuation", "\x85\x99\x9F", "\xE2\x80\xA6\xE2\x84\xA2\xC5\xB8"},
                      TextCase{"Missing", "??", "\xC8\x9B\xF0\x9F\x98\x80"},  // t with comma, an emoji
                      TextCase{"ControlCharacters", "??", "\x01\xC2\x85"},
                      TextCase{"Malformed", "?a?", "\xC3" "a\x80"},
                      TextCase{"Truncated", "x??", "x\xE2\x82"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Cp1252, EveryDefinedByteSurvivesTheRoundTrip) {
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F || cp::CodePoint(static_cast<uint8_t>(b)) == cp::kUndefined) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp::FromUtf8(cp::ToUtf8(byte)), byte) << "byte " << b;
  }
}

}  // namespace
