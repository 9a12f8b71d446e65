#include "screen/glyphs.h"

#include <array>
#include <cstddef>

#include "screen/cp437.h"

namespace {

struct Substitute {
  uint8_t code;
  const char* glyph;
};

// Codes whose glyph the console-setup fonts Lat15-*16 (the usual choice for
// Western European languages) lack, and what to draw instead. Every glyph
// on the right is in Lat15, Uni1 and Uni2 alike. Pictures become the
// nearest shape; half blocks become the full block, so a bar or a shadow
// stays solid; Greek letters become the Latin letter they are read as,
// except epsilon, whose look-alike the fonts have. The box-drawing set,
// single, double and mixed, is complete in these fonts and stays as it is.
constexpr Substitute kSubstitutes[] = {
    {0x01, "o"},  // ☺ white face
    {0x02, "●"},  // ☻ black face
    {0x03, "♦"},  // ♥ the one card suit the fonts have
    {0x05, "♦"},  // ♣
    {0x06, "♦"},  // ♠
    {0x08, "█"},  // ◘ inverse bullet
    {0x09, "o"},  // ○
    {0x0A, "█"},  // ◙ inverse circle
    {0x0B, "o"},  // ♂
    {0x0C, "+"},  // ♀
    {0x0D, "ƒ"},  // ♪
    {0x0E, "ƒ"},  // ♫
    {0x0F, "¤"},  // ☼ a circle with rays
    {0x10, "▶"},  // ► the menus' right mark
    {0x11, "◀"},  // ◄ the menus' left mark
    {0x12, "¦"},  // ↕
    {0x16, "■"},  // ▬
    {0x17, "¦"},  // ↨
    {0x1C, "└"},  // ∟
    {0x1D, "─"},  // ↔
    {0x7F, "^"},  // ⌂
    {0xA9, "¬"},  // ⌐ the fonts have its mirror image
    {0xB2, "█"},  // ▓
    {0xDC, "█"},  // ▄
    {0xDD, "█"},  // ▌
    {0xDE, "█"},  // ▐
    {0xDF, "█"},  // ▀
    {0xE0, "a"},  // α
    {0xE2, "G"},  // Γ
    {0xE4, "S"},  // Σ
    {0xE5, "s"},  // σ
    {0xE7, "t"},  // τ
    {0xE8, "F"},  // Φ
    {0xE9, "O"},  // Θ
    {0xEA, "O"},  // Ω
    {0xEB, "d"},  // δ
    {0xED, "f"},  // φ
    {0xEE, "∈"},  // ε
    {0xF4, "ƒ"},  // ⌠ the upper half of an integral
    {0xF5, "J"},  // ⌡ its lower half
    {0xF9, "·"},  // ∙
    {0xFB, "v"},  // √ the tick of a chosen option
};

constexpr std::array<const char*, 256> BuildConsoleGlyphs() {
  std::array<const char*, 256> glyphs{};
  for (const Substitute& s : kSubstitutes) glyphs[s.code] = s.glyph;
  return glyphs;
}

// nullptr where the code's own glyph is drawn.
constexpr std::array<const char*, 256> kConsoleGlyphs = BuildConsoleGlyphs();

}  // namespace

bool IsLinuxConsole(std::string_view term) {
  constexpr std::string_view kLinux = "linux";
  if (term.substr(0, kLinux.size()) != kLinux) return false;
  return term.size() == kLinux.size() || term[kLinux.size()] == '-';
}

const char* LinuxConsoleGlyph(uint8_t code) {
  const char* substitute = kConsoleGlyphs[code];
  return substitute != nullptr ? substitute : Cp437Glyph(code);
}
