/*
 * Checks the translation between CP437 codes, their UTF-8 glyphs and Unicode code points, in both
 * directions. SingleCodePoint decodes a glyph without using DecodeUtf8, so the round trip over all
 * 256 codes doesn't lean on the decoder tested at the end. The tables hold the edges: controls,
 * shared blanks, and UTF-8 that is cut short or malformed.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// An int, so that the loops can count past 255; a uint8_t would wrap to 0 and never end.
constexpr int kCodeCount = 256;

// Decodes `text` as exactly one UTF-8 character; -1 when it is anything else.
char32_t SingleCodePoint(std::string_view text) {
  // As a char32_t, -1 is 0xFFFFFFFF, far above the last code point 0x10FFFF, so it can't be taken
  // for a character.
  if (text.empty()) return static_cast<char32_t>(-1);
  auto lead = static_cast<uint8_t>(text[0]);
  size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() != length) return static_cast<char32_t>(-1);
  // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. The glyph E2 96 91 gives 0x2, then 0x96, then 0x2591.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
  }
  return cp;
}

TEST(Cp437Glyph, KnownGlyphs) {
  struct Case {
    const char* name;
    uint8_t code;
    std::string_view glyph;
  };
  const Case cases[] = {
      {"nul is blank", 0, " "},          {"smiley", 1, "☺"},
      {"bullet", 7, "•"},                {"up arrow", 24, "↑"},
      {"down triangle", 31, "▼"},        {"space", 32, " "},
      {"letter", 65, "A"},               {"backslash", 92, "\\"},
      {"tilde", 126, "~"},               {"house", 127, "⌂"},
      {"c cedilla", 128, "Ç"},           {"a umlaut", 132, "ä"},
      {"pound", 156, "£"},               {"light shade", 176, "░"},
      {"medium shade", 177, "▒"},        {"dark shade", 178, "▓"},
      {"double corner", 201, "╔"},       {"full block", 219, "█"},
      {"sharp s", 225, "ß"},             {"square", 254, "■"},
      {"no-break space", 255, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << c.name;
  }
}

// Glyphs go straight to the terminal, so none may contain a control byte.
TEST(Cp437Glyph, NoGlyphContainsAControlByte) {
  for (int code = 0; code < kCodeCount; ++code) {
    std::string_view glyph = Cp437Glyph(static_cast<uint8_t>(code));
    ASSERT_FALSE(glyph.empty()) << code;
    for (char byte : glyph) {
      // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the comparison
      // without this cast.
      auto b = static_cast<uint8_t>(byte);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "code " << code;
    }
  }
}

// Text for the console: plain ASCII as it is, every other byte its glyph.
TEST(Cp437Text, ShowsEveryByteAsItsGlyph) {
  // The explicit length of 11 keeps the final NUL in the text, and it comes out as a blank.
  EXPECT_EQ(Cp437Text(std::string("C:\\A\x1B[2J\x82\x7F\0", 11)), "C:\\A\u2190[2J\u00E9\u2302 ");
  EXPECT_EQ(Cp437Text(""), "");
}

TEST(Cp437FromUnicode, ReversesEveryGlyph) {
  // Code 0 shares the blank with the space, which owns it.
  EXPECT_EQ(Cp437FromUnicode(SingleCodePoint(Cp437Glyph(0))), 32);
  // Starts at 1, because code 0 can't come back as itself.
  for (int code = 1; code < kCodeCount; ++code) {
    char32_t cp = SingleCodePoint(Cp437Glyph(static_cast<uint8_t>(code)));
    EXPECT_EQ(Cp437FromUnicode(cp), code) << "code " << code;
  }
}

TEST(Cp437FromUnicode, CodePointsWithoutACode) {
  struct Case {
    const char* name;
    char32_t codePoint;
    int code;
  };
  // CP437 has glyphs at codes such as 9 and 0x1F, but the control code points with those numbers
  // don't map to them.
  const Case cases[] = {
      {"nul", 0x00, -1},
      {"tab", 0x09, -1},
      {"last control", 0x1F, -1},
      {"delete", 0x7F, -1},
      {"c1 control", 0x85, -1},
      {"euro", 0x20AC, -1},
      {"cyrillic", 0x0416, -1},
      {"surrogate", 0xD800, -1},
      {"emoji", 0x1F600, -1},
      {"beyond unicode", 0x110000, -1},
      {"first printable", 0x20, 32},
      {"last printable", 0x7E, 126},
      {"no-break space", 0xA0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437FromUnicode(c.codePoint), c.code) << c.name;
  }
}

TEST(DecodeUtf8, WholePartialAndBroken) {
  struct Case {
    const char* name;
    std::string bytes;
    char32_t codePoint;
    size_t length;
    bool partial;
  };
  // Partial is set when more bytes could still complete the character. Broken or empty input has
  // length 0 without it, and a length counts the first character alone: 2 of the 3 bytes in
  // "\xC3\xA9x".
  const Case cases[] = {
      {"ascii", "A", 'A', 1, false},
      {"two bytes, more after", "\xC3\xA9x", 0xE9, 2, false},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, false},
      {"cut short", "\xE2\x82", 0, 0, true},
      {"lone continuation", "\x82", 0, 0, false},
      {"overlong", "\xC0\xAF", 0, 0, false},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0, false},
      {"surrogate", "\xED\xA0\x80", 0, 0, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0, false},
      {"broken by ascii", "\xC3" "A", 0, 0, false},
      {"nothing", "", 0, 0, false},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.CodePoint, c.codePoint) << c.name;
    EXPECT_EQ(got.Length, c.length) << c.name;
    EXPECT_EQ(got.Partial, c.partial) << c.name;
  }
}

}  // namespace
