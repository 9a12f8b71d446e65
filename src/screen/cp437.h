// The PC character set (code page 437) and Unicode.
#pragma once

#include <cstdint>

// The glyph of a CP437 code as UTF-8. Codes 0-31 and 127 give their glyphs
// (code 0 a blank), never a control byte.
const char* Cp437Glyph(uint8_t code);

// The CP437 code whose glyph is `codePoint`, or -1 when CP437 has none.
int Cp437FromUnicode(char32_t codePoint);
