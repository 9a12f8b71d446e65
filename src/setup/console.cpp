/*
 * Writes lines to standard output or standard error, flushing each converted line at once so that
 * output on the two streams keeps its order.
 */
#include "setup/console.h"

#include <cstdio>
#include <string>

#include "screen/cp437.h"
#include "screen/text.h"

namespace {

// Control bytes show as their glyphs, never act on the terminal.
void writeLine(std::FILE* stream, std::string_view text) {
  std::string line = Cp437Text(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void ConsoleLine(std::string_view text) { writeLine(stdout, text); }

// The blank also ends the hex escape.
void BulletLine(std::string_view text) { ConsoleLine("\xFE " + std::string(text)); }

void ErrorLine(std::string_view text) { writeLine(stderr, text); }

void ProblemLines(std::string_view problem) {
  constexpr size_t kLineWidth = 79;
  // Made printable before wrapping, so the width is measured on the text that is shown.
  for (const std::string& line : WrapAtBlanks(PrintableText(problem), kLineWidth))
    std::fprintf(stderr, "%s\n", line.c_str());
}
