#include "screen/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr char32_t kFirstPrintableAscii = 0x20;
constexpr char32_t kLastPrintableAscii = 0x7E;
constexpr uint8_t kDeleteCode = 0x7F;
constexpr uint8_t kFirstHighCode = 0x80;
constexpr char32_t kNoBreakSpace = 0x00A0;

// Glyphs of the control codes 1..31; code 0 shows as a blank.
constexpr char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•',
    U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨',
    U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

constexpr char32_t kDeleteGlyph = U'⌂';

// Codes 128..255: accented letters, box drawing, shades, Greek and maths.
constexpr char32_t kHighGlyphs[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', kNoBreakSpace,
};

constexpr char32_t CodePointOf(size_t code) {
  if (code < std::size(kControlGlyphs)) return kControlGlyphs[code];
  if (code == kDeleteCode) return kDeleteGlyph;
  if (code >= kFirstHighCode) return kHighGlyphs[code - kFirstHighCode];
  return static_cast<char32_t>(code);
}

// Longest UTF-8 encoding of a BMP code point, plus the terminating NUL.
constexpr size_t kGlyphBytes = 4;

struct Utf8Glyph {
  char bytes[kGlyphBytes] = {};
};

constexpr Utf8Glyph EncodeUtf8(char32_t cp) {
  Utf8Glyph glyph;
  if (cp < 0x80) {
    glyph.bytes[0] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> BuildGlyphs() {
  std::array<Utf8Glyph, 256> glyphs{};
  for (size_t code = 0; code < glyphs.size(); ++code) {
    glyphs[code] = EncodeUtf8(CodePointOf(code));
  }
  return glyphs;
}

constexpr std::array<Utf8Glyph, 256> kGlyphs = BuildGlyphs();

struct ReverseEntry {
  char32_t codePoint;
  uint8_t code;
};

// Every code whose glyph is not plain ASCII: 1..31, 127 and 128..255.
// Code 0 is left out, its blank belongs to the space.
constexpr size_t kReverseEntries = 31 + 1 + 128;

constexpr std::array<ReverseEntry, kReverseEntries> BuildReverse() {
  std::array<ReverseEntry, kReverseEntries> entries{};
  size_t next = 0;
  for (size_t code = 1; code < 256; ++code) {
    char32_t cp = CodePointOf(code);
    if (cp >= kFirstPrintableAscii && cp <= kLastPrintableAscii) continue;
    entries[next++] = {cp, static_cast<uint8_t>(code)};
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) {
              return a.codePoint < b.codePoint;
            });
  return entries;
}

constexpr std::array<ReverseEntry, kReverseEntries> kReverse = BuildReverse();

constexpr bool HasDistinctCodePoints() {
  for (size_t i = 1; i < kReverse.size(); ++i) {
    if (kReverse[i - 1].codePoint == kReverse[i].codePoint) return false;
  }
  return true;
}
static_assert(HasDistinctCodePoints(), "two codes share a glyph");

}  // namespace

const char* Cp437Glyph(uint8_t code) { return kGlyphs[code].bytes; }

std::string Cp437Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) out += Cp437Glyph(static_cast<uint8_t>(ch));
  return out;
}

int Cp437FromUnicode(char32_t codePoint) {
  if (codePoint >= kFirstPrintableAscii && codePoint <= kLastPrintableAscii) {
    return static_cast<int>(codePoint);
  }
  // Control code points come in as raw bytes and are never looked up here.
  if (codePoint < kFirstPrintableAscii) return -1;
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), codePoint,
                             [](const ReverseEntry& entry, char32_t cp) {
                               return entry.codePoint < cp;
                             });
  if (it == kReverse.end() || it->codePoint != codePoint) return -1;
  return it->code;
}

namespace {

// The length of the sequence a lead byte starts; 0 for a byte that starts
// none (a continuation byte, C0, C1, F5 to FF).
size_t sequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte after E0, ED, F0 and F4 has a narrower range, which keeps
// out overlong forms, surrogates and code points past U+10FFFF.
bool continues(uint8_t lead, size_t index, uint8_t byte) {
  if (byte < 0x80 || byte > 0xBF) return false;
  if (index > 1) return true;
  switch (lead) {
    case 0xE0: return byte >= 0xA0;
    case 0xED: return byte <= 0x9F;
    case 0xF0: return byte >= 0x90;
    case 0xF4: return byte <= 0x8F;
    default: return true;
  }
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<uint8_t>(bytes[0]);
  const size_t length = sequenceLength(lead);
  if (length == 0) return {};
  char32_t codePoint = lead & (length == 1 ? 0x7F : 0x7F >> length);
  for (size_t index = 1; index < length; ++index) {
    if (index == bytes.size()) return Utf8Char{0, 0, true};
    const auto byte = static_cast<uint8_t>(bytes[index]);
    if (!continues(lead, index, byte)) return {};
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  return Utf8Char{codePoint, length, false};
}
