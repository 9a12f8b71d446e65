/*
 * Maps letters to capitals, masks control bytes, trims and wraps text. Capitals are found byte by
 * byte in the PC character set, while wrapping counts UTF-8 characters. Hanging lines are made by
 * wrapping twice: once for the first line, then again for the rest at the narrower width.
 */
#include "screen/text.h"

#include <algorithm>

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

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The last byte has no follower; 0 lies outside 80..9F, so a C2 at the end stays as it is.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // U+0080..U+009F in UTF-8: a terminal that reads UTF-8 takes C2 9B as
    // CSI, as it takes ESC [.
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += byte < 0x20 || byte == 0x7F ? '?' : text[i];
    }
  }
  return out;
}

std::string UpperCaseNational(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = UpperCaseNationalChar(ch);
  return upper;
}

namespace {

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a two-byte letter counts
// once.
size_t charactersIn(std::string_view text) {
  size_t count = 0;
  for (char ch : text) count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return count;
}

}  // namespace

// The result points into the caller's text and must not outlive it.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> WrapAtBlanks(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // After the last word this passes the end of the text and stops the loop.
    start = end + 1;
    // A run of blanks yields empty words; skipping them shrinks the run to one blank.
    if (word.empty()) continue;
    // An empty line takes any word, so an overlong one is neither split nor preceded by an empty
    // line.
    if (!line.empty() && charactersIn(line) + 1 + charactersIn(word) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> WrapHanging(std::string_view text, size_t width, size_t indent) {
  std::vector<std::string> lines = WrapAtBlanks(text, width);
  // The unsigned width - indent below needs an indent smaller than the width.
  if (lines.size() < 2 || indent >= width) return lines;
  std::string rest;
  for (size_t i = 1; i < lines.size(); ++i) rest += (rest.empty() ? "" : " ") + lines[i];
  lines.resize(1);
  // With width 10 and indent 2, "one two three four" first gives "one two" and "three four"; the
  // rest, wrapped again at 8, becomes "  three" and "  four".
  for (std::string& line : WrapAtBlanks(rest, width - indent)) lines.push_back(std::string(indent, ' ') + line);
  return lines;
}
