// DOS text files: lines ending in CR LF, read into strings of at most 255
// characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxLineLength = 255;

// Splits text into lines. CR LF, a lone CR and a lone LF each end a line; a
// last line without an end still counts; Ctrl-Z ends the text. A longer line
// keeps its first 255 characters and the rest is skipped.
std::vector<std::string> SplitTextLines(std::string_view text);
// False when the file cannot be opened.
bool ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines);
// The lines joined, each followed by CR LF.
std::string DosText(const std::vector<std::string>& lines);
