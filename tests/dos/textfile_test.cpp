/*
 * Checks how text files are cut into lines, read in parts and written back with DOS line ends. One
 * table of awkward texts serves twice: split whole, and split in blocks of several sizes, where
 * the splitter has to carry its state from one block to the next. The results of block splitting
 * then serve as the expected lines for a real file larger than a read block.
 */
#include "dos/textfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dos/files.h"
#include "support/dos_tree.h"

namespace {

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// CR, LF and the pair CR LF each end one line, and Ctrl-Z ends the text. A line keeps at most 255
// characters and the rest up to its line end is dropped: 300 give 255, then "y" starts afresh.
const SplitCase kSplits[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"no final line end", "a\r\nb", {"a", "b"}},
    {"LF only", "a\nb\n", {"a", "b"}},
    {"CR only", "a\rb\r", {"a", "b"}},
    {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"Ctrl-Z ends the text", "a\r\n\x1A" "b\r\n", {"a"}},
    {"NUL is a character", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    {"empty", "", {}},
    {"long line cut", std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
    {"a lone CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
    {"Ctrl-Z after a lone CR", "a\r\x1A" "b", {"a"}},
};

TEST(SplitTextLines, LineEndsAndCuts) {
  for (const SplitCase& c : kSplits) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.name;
}

using PlacedLines = std::vector<std::pair<uint64_t, std::string>>;

// Feeds the text in pieces, as a file reader would, with each piece's offset so that line starts
// count from the beginning of the text. EndTextSplit must come last: it delivers a final line that
// has no line end.
PlacedLines splitInBlocks(std::string_view text, size_t blockSize) {
  PlacedLines lines;
  const auto keep = [&lines](uint64_t at, std::string_view line) { lines.emplace_back(at, line); };
  LineSplit split;
  for (size_t at = 0; at < text.size(); at += blockSize) SplitTextBlock(split, text.substr(at, blockSize), at, keep);
  EndTextSplit(split, keep);
  return lines;
}

// A file is read a block at a time: a line end, a long line or the end of
// the text may fall across any boundary.
TEST(SplitTextBlock, AnyCutIntoBlocksGivesTheSameLinesAndWhereTheyStart) {
  for (const SplitCase& c : kSplits) {
    // Size 1 puts a boundary between every two characters, CR and LF included; 1000 is longer than
    // any text here, so it is one block.
    for (size_t size : {1, 2, 3, 7, 1000}) {
      std::vector<std::string> lines;
      for (const auto& [at, line] : splitInBlocks(c.text, size)) {
        lines.push_back(line);
        // A cut line is a prefix of its source, so comparing by the delivered length holds for it
        // too.
        EXPECT_EQ(c.text.substr(at, line.size()), line) << c.name << " in blocks of " << size;
      }
      EXPECT_EQ(lines, c.lines) << c.name << " in blocks of " << size;
    }
  }
}

using TextFile = DosTree;

TEST_F(TextFile, AFileLargerThanABlockGivesTheLinesOfItsText) {
  std::string text;
  // The run of dots grows from 0 to 299 and starts over, so line ends fall at shifting places and
  // the longest lines pass the 255 limit.
  for (int i = 0; text.size() < 600000; ++i) text += "line " + std::to_string(i) + std::string(i % 300, '.') + "\r\n";
  text.insert(262143, "\r\n");  // a line end across the first block's end
  makeFile("c/Work/BIG.TXT", text);
  PlacedLines lines;
  ASSERT_TRUE(ForEachFileLine("C:\\WORK\\BIG.TXT",
                              [&lines](uint64_t at, std::string_view line) { lines.emplace_back(at, line); }));
  // The expected lines come from the same splitter given the whole text at once, so a difference
  // points at the block reading.
  EXPECT_EQ(lines, splitInBlocks(text, text.size()));
  EXPECT_FALSE(ForEachFileLine("C:\\WORK\\NONE.TXT", [](uint64_t, std::string_view) {}));
}

struct PartCase {
  const char* name;
  uint64_t offset;
  const char* want;
};

const PartCase kParts[] = {
    {"from the start", 0, "abcd"},
    {"from within", 3, "defg"},
    {"at the end: fewer", 8, "ij"},
    {"past the end: none", 40, ""},
};

TEST_F(TextFile, PartsOfAFileAtTheirOffsets) {
  makeFile("c/Work/PARTS.TXT", "abcdefghij");
  std::vector<uint64_t> offsets;
  for (const PartCase& c : kParts) offsets.push_back(c.offset);
  std::vector<std::string> parts;
  // Parts may overlap and come back in the order of the offsets. The file has 10 bytes: 4 from
  // offset 8 give only "ij", and offset 40 gives an empty part without failing the call.
  ASSERT_TRUE(ReadFileParts("C:\\WORK\\PARTS.TXT", offsets, 4, parts));
  ASSERT_EQ(parts.size(), offsets.size());
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], kParts[i].want) << kParts[i].name;
  EXPECT_FALSE(ReadFileParts("C:\\WORK\\NONE.TXT", offsets, 4, parts));
}

TEST(DosText, EveryLineEndsInCrLf) { EXPECT_EQ(DosText({"a", ""}), "a\r\n\r\n"); }

}  // namespace
