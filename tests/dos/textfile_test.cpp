#include "dos/textfile.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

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
};

TEST(SplitTextLines, LineEndsAndCuts) {
  for (const SplitCase& c : kSplits) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.name;
}

TEST(DosText, EveryLineEndsInCrLf) { EXPECT_EQ(DosText({"a", ""}), "a\r\n\r\n"); }

}  // namespace
