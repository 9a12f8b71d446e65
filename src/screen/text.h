// Text rules of the PC character set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// a..z and the national small letters of the PC character set made capitals.
std::string UpperCaseNational(std::string_view text);
char UpperCaseNationalChar(char ch);

// Text from outside (a path, a daemon's answer, a record) made safe to
// show: every control byte, and every C1 control written in UTF-8 (C2 80
// to C2 9F), becomes "?", so nothing written reaches a terminal as a
// command. Other bytes, PC glyphs and UTF-8 letters, stay as they are.
std::string PrintableText(std::string_view text);

// Text without the blanks, tabs and carriage returns around it.
std::string_view TrimBlanks(std::string_view text);

// Lines of at most `width` characters (UTF-8 counted by character), broken
// at blanks; a word longer than a line stands on a line of its own.
std::vector<std::string> WrapAtBlanks(std::string_view text, size_t width);
// The same, each line after the first indented by `indent` blanks to show
// that it belongs to the first.
std::vector<std::string> WrapHanging(std::string_view text, size_t width, size_t indent);
