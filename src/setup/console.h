// Lines on the console (standard output), outside the text screen.
#pragma once

#include <string_view>

// Writes a line of CP437 text as UTF-8.
void ConsoleLine(std::string_view text);
// A console line that starts with the small square bullet.
void BulletLine(std::string_view text);
// The same on standard error, for why the shell ended.
void ErrorLine(std::string_view text);
// A refusal before the screen is taken, on standard error: broken at blanks
// to fit the terminal, control bytes (of a directory name, say) made harmless.
void ProblemLines(std::string_view problem);
