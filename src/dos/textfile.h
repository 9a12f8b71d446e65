// DOS text files: lines ending in CR LF, read into strings of at most 255
// characters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxLineLength = 255;
constexpr char kTextEnd = '\x1A';  // Ctrl-Z

// Where the splitting of a text into lines stands between two blocks of it.
struct LineSplit {
  bool InLine = false;     // a line has begun in an earlier block and not ended
  uint64_t LineStart = 0;  // where it began in the text
  std::string Head;        // its first characters, at most 255
  bool AfterCr = false;    // the last block ended in CR, to which an LF at once belongs
  bool Ended = false;      // Ctrl-Z has been read
};

// Splits the next block of a text into lines, calling `use` (offset in the
// text, line) for each line that ends in it. CR LF, a lone CR and a lone LF
// each end a line; Ctrl-Z ends the text. A longer line is given as its first
// 255 characters. A line that lies wholly in the block is a view into it.
template <typename Use>
void SplitTextBlock(LineSplit& split, std::string_view block, uint64_t blockStart, Use use) {
  if (split.Ended || block.empty()) return;
  size_t pos = 0;
  if (split.AfterCr && block[0] == '\n') pos = 1;
  split.AfterCr = false;
  const std::string_view text = block.substr(0, block.find(kTextEnd));
  // Each search is kept until the lines pass it, so a text with only one
  // kind of line end is still read through once.
  const auto nextOf = [text](char ch, size_t from) {
    const size_t at = from < text.size() ? text.find(ch, from) : std::string_view::npos;
    return at == std::string_view::npos ? text.size() : at;
  };
  size_t cr = nextOf('\r', pos), lf = nextOf('\n', pos);
  const auto keep = [&split](std::string_view part) {
    split.Head.append(part.substr(0, kMaxLineLength - split.Head.size()));
  };
  while (pos < text.size()) {
    if (cr < pos) cr = nextOf('\r', pos);
    if (lf < pos) lf = nextOf('\n', pos);
    const size_t end = std::min(cr, lf);
    if (end == text.size()) {  // the line goes on in the next block
      if (!split.InLine) {
        split.InLine = true;
        split.LineStart = blockStart + pos;
        split.Head.clear();
      }
      keep(text.substr(pos));
      break;
    }
    if (split.InLine) {
      keep(text.substr(pos, end - pos));
      split.InLine = false;
      use(split.LineStart, std::string_view(split.Head));
    } else {
      use(blockStart + pos, text.substr(pos, std::min(end - pos, kMaxLineLength)));
    }
    pos = end + 1;
    if (text[end] == '\r') {
      if (pos < text.size() && text[pos] == '\n') ++pos;
      else if (pos == block.size()) split.AfterCr = true;
    }
  }
  if (text.size() < block.size()) {
    split.Ended = true;
    if (split.InLine) use(split.LineStart, std::string_view(split.Head));
    split.InLine = false;
  }
}

// The text has no more blocks: a last line without an end still counts.
template <typename Use>
void EndTextSplit(LineSplit& split, Use use) {
  if (split.InLine) use(split.LineStart, std::string_view(split.Head));
  split.InLine = false;
}

// Calls `use` (offset, line) with each line of a text held whole.
template <typename Use>
void ForEachTextLine(std::string_view text, Use use) {
  LineSplit split;
  SplitTextBlock(split, text, 0, use);
  EndTextSplit(split, use);
}

// The same for a text file read a block at a time, for a file too large to
// hold whole. False when the file cannot be opened or read.
bool ForEachFileLine(std::string_view dosPath, const std::function<void(uint64_t, std::string_view)>& use);

// The lines of a text, as ForEachTextLine gives them.
std::vector<std::string> SplitTextLines(std::string_view text);
// False when the file cannot be opened.
bool ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines);
// The lines joined, each followed by CR LF.
std::string DosText(const std::vector<std::string>& lines);
