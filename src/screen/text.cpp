#include "screen/text.h"

namespace {

struct CasePair {
  unsigned char Small, Capital;
};

constexpr CasePair kNationalLetters[] = {{129, 154}, {130, 144}, {132, 142}, {134, 143},
                                         {145, 146}, {148, 153}, {164, 165}};

}  // namespace

char UpperCaseNationalChar(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  for (const CasePair& pair : kNationalLetters)
    if (pair.Small == code) return static_cast<char>(pair.Capital);
  return ch;
}

std::string UpperCaseNational(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = UpperCaseNationalChar(ch);
  return upper;
}
