#include "screen/text.h"

#include <gtest/gtest.h>

namespace {

struct WrapCase {
  const char* name;
  const char* text;
  size_t width;
  std::vector<std::string> want;
};

const WrapCase kWraps[] = {
    {"fits", "a drive map", 20, {"a drive map"}},
    {"breaks at the last blank that fits", "one two three four", 9, {"one two", "three", "four"}},
    {"exactly the width", "abc def", 7, {"abc def"}},
    {"a word longer than a line", "x averyverylongword y", 5, {"x", "averyverylongword", "y"}},
    {"runs of blanks", "  a   b  ", 3, {"a b"}},
    {"characters, not bytes", "caf\xC3\xA9 caf\xC3\xA9", 9, {"caf\xC3\xA9 caf\xC3\xA9"}},
    {"empty", "", 10, {}},
};

TEST(WrapAtBlanks, NeverBreaksAWord) {
  for (const WrapCase& c : kWraps) EXPECT_EQ(WrapAtBlanks(c.text, c.width), c.want) << c.name;
}

// Later lines are indented and still within the width.
TEST(WrapHanging, IndentsTheLinesAfterTheFirst) {
  EXPECT_EQ(WrapHanging("Engine: clamd at a.sock, b.sock, c.sock", 18, 4),
            (std::vector<std::string>{"Engine: clamd at", "    a.sock,", "    b.sock, c.sock"}));
  EXPECT_EQ(WrapHanging("one line", 18, 4), std::vector<std::string>{"one line"});
}

// Every byte a terminal would act on is replaced; the PC characters above
// 0x7F and the UTF-8 they come as are left alone.
TEST(PrintableText, ReplacesEveryControlByte) {
  EXPECT_EQ(PrintableText("C:\\WORK\x1B[2J\r\n\t\x7F."), "C:\\WORK?[2J????.");
  EXPECT_EQ(PrintableText(std::string("a\0b", 3)), "a?b");
  EXPECT_EQ(PrintableText(" ~\x80\xFF caf\xC3\xA9"), " ~\x80\xFF caf\xC3\xA9");
  // C1 controls in UTF-8 are one "?" each; C2 with a letter after it stays.
  EXPECT_EQ(PrintableText("a\xC2\x9B" "31mb\xC2\x85\xC2\x9F\xC2\xA0\xC2"), "a?31mb??\xC2\xA0\xC2");
}

}  // namespace
