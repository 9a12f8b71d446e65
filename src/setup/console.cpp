#include "setup/console.h"

#include <cstdio>
#include <string>

#include "screen/cp437.h"

void ConsoleLine(std::string_view text) {
  std::string line;
  for (char ch : text) line += Cp437Glyph(static_cast<uint8_t>(ch));
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}
