// What the Linux console can draw: its usual fonts hold 512 glyphs or fewer,
// and some of the PC's pictures and Greek letters are not among them.
#pragma once

#include <cstdint>
#include <string_view>

// Whether TERM names the Linux console ("linux", or one of its variants
// such as "linux-16color").
bool IsLinuxConsole(std::string_view term);

// The glyph of a CP437 code as UTF-8 for the Linux console: the code's own
// glyph where the console's Latin fonts (Lat15, Uni1, Uni2) have it, else a
// close one they do have. Never a control byte.
const char* LinuxConsoleGlyph(uint8_t code);
