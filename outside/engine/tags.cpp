/*
 * Reduces a signature name to a short tag and compares two tags. Both sides of a comparison go
 * through the same bracket stripping, so either may come with or without brackets.
 */
#include "outside/engine/tags.h"

#include <cctype>

#include "outside/engine/engine.h"

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string_view withoutBrackets(std::string_view tag) {
  if (!tag.empty() && tag.front() == '[') tag.remove_prefix(1);
  // A missing "]" is accepted, so "[Kestrel" gives "Kestrel"; whatever follows a "]" is dropped.
  const size_t close = tag.find(']');
  if (close != std::string_view::npos) tag = tag.substr(0, close);
  return tag;
}

}  // namespace

std::string TagOfVirus(std::string_view virusName) {
  virusName = WithoutUnofficialMark(virusName);
  const size_t dot = virusName.find_last_of('.');
  std::string_view part = dot == std::string_view::npos ? virusName : virusName.substr(dot + 1);
  // Without a dash, find gives npos and substr keeps the whole part. A name ending in "." leaves
  // nothing here and becomes "Unknown" below.
  part = part.substr(0, part.find('-'));
  std::string tag;
  for (char c : part) {
    if (tag.size() == kMaxTagLength) break;
    const auto code = static_cast<unsigned char>(c);
    // The shell finds the tag by its brackets, and blanks end the remover's
    // words, so neither may stand inside it.
    tag.push_back(code > 0x20 && code < 0x7F && c != '[' && c != ']' ? c : '_');
  }
  return tag.empty() ? "Unknown" : tag;
}

bool TagMatches(std::string_view given, std::string_view tag) {
  given = withoutBrackets(given);
  tag = withoutBrackets(tag);
  if (given.size() != tag.size()) return false;
  for (size_t i = 0; i < given.size(); ++i)
    if (upper(given[i]) != upper(tag[i])) return false;
  return true;
}
