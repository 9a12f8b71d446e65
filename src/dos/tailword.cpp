#include "dos/tailword.h"

std::string TailWord(std::string_view word) {
  if (word.find_first_of(" \t") == std::string_view::npos) return std::string(word);
  // Appended: GCC 12 warns wrongly (-Wrestrict) on "\"" + std::string(word).
  std::string quoted(1, '"');
  quoted += word;
  quoted += '"';
  return quoted;
}
