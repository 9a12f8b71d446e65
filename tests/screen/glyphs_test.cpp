/*
 * Pins the mapping from a one-byte character code to the UTF-8 text drawn for it on a Linux
 * console, and the check that recognises such a console by its terminal name. One test sends all
 * 256 codes through LinuxConsoleGlyph, decodes the answer and looks its code point up in a table
 * of ranges. A second compares chosen codes with exact glyphs, because a wrong character that the
 * fonts do have would pass the first.
 */
#include "screen/glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "screen/cp437.h"

namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// The code points that the console-setup fonts Lat15-Fixed16, Lat15-VGA16,
// Uni1-VGA16, Uni2-Fixed16 and Uni2-VGA16 all map to a glyph, read from the
// fonts' Unicode tables.
constexpr CodeRange kConsoleFontsCommon[] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0110, 0x0110}, {0x011E, 0x011F}, {0x0130, 0x0131},
    {0x0152, 0x0153}, {0x015E, 0x0161}, {0x0178, 0x0178}, {0x017D, 0x017E}, {0x0192, 0x0192},
    {0x02C9, 0x02C9}, {0x02DC, 0x02DC}, {0x0391, 0x0392}, {0x0395, 0x0397}, {0x0399, 0x039A},
    {0x039C, 0x039D}, {0x039F, 0x039F}, {0x03A1, 0x03A1}, {0x03A4, 0x03A4}, {0x03A7, 0x03A7},
    {0x03BC, 0x03BC}, {0x03C0, 0x03C0}, {0x0401, 0x0401}, {0x0405, 0x0408}, {0x0410, 0x0410},
    {0x0412, 0x0412}, {0x0415, 0x0415}, {0x041A, 0x041A}, {0x041C, 0x041E}, {0x0420, 0x0422},
    {0x0425, 0x0425}, {0x0430, 0x0430}, {0x0435, 0x0435}, {0x043E, 0x043E}, {0x0440, 0x0441},
    {0x0443, 0x0443}, {0x0445, 0x0445}, {0x0451, 0x0451}, {0x0455, 0x0458}, {0x04AE, 0x04AE},
    {0x2000, 0x200A}, {0x2010, 0x2015}, {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022},
    {0x2026, 0x2026}, {0x202F, 0x2030}, {0x2039, 0x203A}, {0x203C, 0x203C}, {0x207F, 0x207F},
    {0x20A7, 0x20A7}, {0x20AC, 0x20AC}, {0x20AE, 0x20AE}, {0x2116, 0x2116}, {0x2122, 0x2122},
    {0x212A, 0x212B}, {0x2190, 0x2193}, {0x2205, 0x2205}, {0x2208, 0x2208}, {0x2212, 0x2212},
    {0x221E, 0x221E}, {0x2229, 0x2229}, {0x2248, 0x2248}, {0x2260, 0x2261}, {0x2264, 0x2265},
    {0x226A, 0x226B}, {0x2295, 0x2296}, {0x2298, 0x2299}, {0x229B, 0x229C}, {0x2460, 0x2468},
    {0x24B6, 0x24EA}, {0x2500, 0x257F}, {0x2588, 0x2588}, {0x2591, 0x2592}, {0x25A0, 0x25A0},
    {0x25AE, 0x25AE}, {0x25B2, 0x25B2}, {0x25B4, 0x25B4}, {0x25B6, 0x25B6}, {0x25B8, 0x25B8},
    {0x25BC, 0x25BC}, {0x25BE, 0x25BE}, {0x25C0, 0x25C0}, {0x25C2, 0x25C2}, {0x25C8, 0x25C8},
    {0x25CF, 0x25CF}, {0x2610, 0x2612}, {0x2666, 0x2666}, {0x2717, 0x2718}, {0x2BBD, 0x2BBD},
    {0xFFFD, 0xFFFD},
};

// A linear scan with both ends included, so the table needs no order and a single code point is a
// range with equal ends. U+2593, the dark shade, falls between the ranges that end at 0x2592 and
// start at 0x25A0 and gives false, so code 0xB2 needs a replacement.
bool ConsoleFontsHave(char32_t cp) {
  for (const CodeRange& range : kConsoleFontsCommon) {
    if (cp >= range.first && cp <= range.last) return true;
  }
  return false;
}

TEST(LinuxConsoleGlyph, EveryCodeIsOneCharacterTheFontsHave) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph = LinuxConsoleGlyph(static_cast<uint8_t>(code));
    const Utf8Char c = DecodeUtf8(glyph);
    // A length below the size of the text means that more follows the first character.
    ASSERT_EQ(c.Length, glyph.size()) << "code " << code << " gives more or less than one character";
    EXPECT_TRUE(ConsoleFontsHave(c.CodePoint)) << "code " << code << " gives U+" << std::hex
                                               << static_cast<uint32_t>(c.CodePoint);
  }
}

TEST(LinuxConsoleGlyph, KeepsWhatTheFontsHaveAndReplacesTheRest) {
  struct Case {
    const char* name;
    uint8_t code;
    std::string_view glyph;
  };
  // Replaced codes need not stay distinct: 0xB2 and 0xDC both become the full block, and 0xF9
  // joins 0xFA on the middle dot.
  const Case cases[] = {
      {"mixed box corner stays", 0xD5, "╒"},  {"double box corner stays", 0xC9, "╔"},
      {"medium shade stays", 0xB1, "▒"},      {"middle dot stays", 0xFA, "·"},
      {"letter stays", 'A', "A"},             {"accent stays", 0x82, "é"},
      {"menu right mark", 0x10, "▶"},         {"menu left mark", 0x11, "◀"},
      {"tick", 0xFB, "v"},                    {"dark shade", 0xB2, "█"},
      {"lower half block", 0xDC, "█"},        {"bullet operator", 0xF9, "·"},
      {"epsilon", 0xEE, "∈"},                 {"house", 0x7F, "^"},
      {"nul stays blank", 0, " "},
  };
  for (const Case& c : cases) EXPECT_EQ(LinuxConsoleGlyph(c.code), c.glyph) << c.name;
}

TEST(IsLinuxConsole, ByTermName) {
  struct Case {
    std::string_view term;
    bool console;
  };
  // The name must be linux alone or go on with a hyphen, so linuxx fails in spite of its start.
  const Case cases[] = {
      {"linux", true},        {"linux-16color", true}, {"linux-m", true}, {"xterm-256color", false},
      {"linuxx", false},       {"", false},             {"rxvt-unicode", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLinuxConsole(c.term), c.console) << c.term;
}

}  // namespace
