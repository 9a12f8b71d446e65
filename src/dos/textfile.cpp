#include "dos/textfile.h"

#include "dos/files.h"

namespace {

constexpr char kCtrlZ = '\x1A';

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  text = text.substr(0, text.find(kCtrlZ));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, std::min(end - start, kMaxLineLength)));
    size_t next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    start = next;
  }
  return lines;
}

bool ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadWholeFile(dosPath, bytes)) return false;
  lines = SplitTextLines(bytes);
  return true;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
