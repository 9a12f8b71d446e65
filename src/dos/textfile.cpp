/*
 * Feeds text to the line splitter, a file block by block or a text held whole, and joins lines
 * back into one text.
 */
#include "dos/textfile.h"

#include "dos/files.h"

bool ForEachFileLine(std::string_view dosPath, const std::function<void(uint64_t, std::string_view)>& use) {
  LineSplit split;
  uint64_t blockStart = 0;
  const bool read = ReadFileBlocks(dosPath, [&](std::string_view block) {
    SplitTextBlock(split, block, blockStart, use);
    blockStart += block.size();
  });
  // After a failed read the unfinished last line is not given out; lines already passed to `use`
  // stand.
  if (read) EndTextSplit(split, use);
  return read;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&lines](uint64_t, std::string_view line) { lines.emplace_back(line); });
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
