// The PC character set (code page 437) and Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a CP437 code as UTF-8. Codes 0-31 and 127 give their glyphs
// (code 0 a blank), never a control byte.
const char* Cp437Glyph(uint8_t code);
// CP437 text as UTF-8, each byte its glyph: a control byte shows, never acts.
std::string Cp437Text(std::string_view text);

// The CP437 code whose glyph is `codePoint`, or -1 when CP437 has none.
int Cp437FromUnicode(char32_t codePoint);

// One well-formed UTF-8 character at the start of some bytes: its code
// point and length. Length 0 when the bytes do not start with one; Partial
// when they are only the beginning of one, cut short.
struct Utf8Char {
  char32_t CodePoint = 0;
  size_t Length = 0;
  bool Partial = false;
};
Utf8Char DecodeUtf8(std::string_view bytes);
