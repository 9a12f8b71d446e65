// The help compiler, run as the build runs it, over sources written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/reset.h"
#include "support/file_text.h"
#include "support/help_sources.h"

namespace {

// Each test compiles in a directory of its own, named by process id and test name, and reads the
// result back from there.
class HelpCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    dir_ = std::filesystem::temp_directory_path() /
           ("zorvalink-helpc-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string helpFile() const { return FileText((dir_ / "ZORVALIN.HLP").string()); }

  std::filesystem::path dir_;
};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// One set of sources, by topic number, and the single message it must produce, without its line
// end.
struct ErrorCase {
  const char* name;
  std::map<int, std::string> topics;
  const char* message;
};

// Columns count source characters from 1, markup included. With 60 letters before "{bc|0}", b is
// the 61st shown character and c, at source column 63, is one too many. For 51 links, four rows of
// 12 make 48, and the third link of row 5 opens at column 11. For the text limit, 19 rows of 62
// bytes make 1178 and row 20 brings 1240, so row 20 is named.
const ErrorCase kErrors[] = {
    {"21 lines", {{0, repeated("x\n", 21)}}, "help/000.txt:21:1: more than 20 lines"},
    {"62 columns", {{0, std::string(62, 'a')}}, "help/000.txt:1:62: line longer than 61 characters"},
    {"62 columns once the markup is gone", {{0, std::string(60, 'a') + "{bc|0}"}},
     "help/000.txt:1:63: line longer than 61 characters"},
    {"51 links", {{0, repeated(repeated("{a|0}", 12) + "\n", 4) + "{a|0}{b|0}{c|0}"}},
     "help/000.txt:5:11: more than 50 links in the topic"},
    {"1,201 bytes of text", {{0, repeated(std::string(61, 'a') + "\n", 20)}},
     "help/000.txt:20:1: text longer than 1200 bytes (each line counts one more)"},
    {"target without a topic", {{0, "x"}, {12, "see {this|7}"}},
     "help/012.txt:1:5: link to topic 7, which has no 007.txt"},
    {"target above 255", {{0, "{a|256}"}}, "help/000.txt:1:7: link target 256 above 255"},
    {"target not a number", {{0, "{a|x1}"}}, "help/000.txt:1:4: link target must be a topic number 0 to 255"},
    {"target of four digits", {{0, "{a|0000}"}}, "help/000.txt:1:7: link target must be a topic number 0 to 255"},
    {"empty target", {{0, "{a|}"}}, "help/000.txt:1:4: link target missing: write {shown text|NNN}"},
    {"second bar", {{0, "{a|0|0}"}}, "help/000.txt:1:5: '|' inside a link"},
    {"lone opening brace", {{0, "ok\na { b"}}, "help/000.txt:2:3: link not closed on its line: write {shown text|NNN}"},
    {"link across lines", {{0, "{a|\n0}"}}, "help/000.txt:1:1: link not closed on its line: write {shown text|NNN}"},
    {"brace inside a link", {{0, "{a{b|0}"}}, "help/000.txt:1:3: '{' inside a link"},
    {"closing brace outside a link", {{0, "a } b"}}, "help/000.txt:1:3: '}' outside a link"},
    {"link without a target", {{0, "{ab}"}}, "help/000.txt:1:4: link without a target: write {shown text|NNN}"},
    {"link without shown text", {{0, "{|0}"}}, "help/000.txt:1:2: link without shown text"},
    {"character outside code page 437", {{0, "line\nab\u20AC"}},
     "help/000.txt:2:3: character U+20AC has no code page 437 form"},
    {"tab", {{0, "a\tb"}}, "help/000.txt:1:2: character U+0009 has no code page 437 form"},
    {"no-break space", {{0, "a\u00A0b"}}, "help/000.txt:1:2: character U+00A0 cannot be used: its code ends a row"},
    {"broken UTF-8", {{0, "ok\na\xFF"}}, "help/000.txt:2:2: not valid UTF-8"},
    {"cut UTF-8", {{0, "a\xC3"}}, "help/000.txt:1:2: not valid UTF-8"},
    {"no index", {{1, "x"}}, "help/000.txt:1:1: the index topic is missing"},
    {"topic number above 255", {{0, "x"}, {300, "x"}}, "help/300.txt:1:1: topic numbers run from 000 to 255"},
};

TEST_F(HelpCompiler, RefusesEveryTopicOutsideTheFormat) {
  for (const ErrorCase& c : kErrors) {
    const HelpBuild build = CompileHelp(dir_, c.topics);
    EXPECT_EQ(build.ExitCode, 1) << c.name;
    // Comparing the whole output also proves that nothing else was reported.
    EXPECT_EQ(build.Messages, std::string(c.message) + "\n") << c.name;
    // CompileHelp removes the old help file before each run, so one found here would come from the
    // refused sources.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ZORVALIN.HLP")) << c.name;
  }
}

// Parsing stops at a topic's first error but goes on to the next topic, in number order; the valid
// topic 1 prints nothing.
TEST_F(HelpCompiler, ReportsEveryFaultyTopic) {
  const HelpBuild build = CompileHelp(dir_, {{0, "}"}, {1, "ok"}, {2, "{"}});
  EXPECT_EQ(build.ExitCode, 1);
  EXPECT_EQ(build.Messages,
            "help/000.txt:1:1: '}' outside a link\n"
            "help/002.txt:1:1: link not closed on its line: write {shown text|NNN}\n");
}

TEST_F(HelpCompiler, AcceptsTheLargestTopic) {
  // 50 links, 20 lines and 1,200 bytes of text (each line one byte more).
  const std::string linkLine = repeated("{aaaa|0}", 12) + std::string(13, 'x') + "\n";
  // Each of the first five rows shows 61 characters: 12 * 4 + 13, then 2 * 4 + 53. With the row
  // ends that is 5 * 62 = 310 bytes.
  std::string text = repeated(linkLine, 4) + "{aaaa|0}{aaaa|0}" + std::string(53, 'x') + "\n";
  // 14 more rows add 868, and the last adds 22, giving 1200 bytes in 20 rows. The two empty lines
  // at the end are dropped and so do not break the line limit.
  text += repeated(std::string(61, 'z') + "\n", 14) + std::string(21, 'z') + "\n\n\n";
  const HelpBuild build = CompileHelp(dir_, {{0, text}});
  ASSERT_EQ(build.ExitCode, 0) << build.Messages;
  const std::string file = helpFile();
  // An 8-byte header and one 4-byte offset put the record at 12. Its links follow 3 bytes of
  // counts, 5 bytes each, so the fiftieth starts at 260.
  constexpr size_t kTopic = 12, kLastLink = kTopic + 3 + 49 * 5;
  ASSERT_EQ(file.size(), kTopic + 3 + 50 * 5 + 1200);
  // Numbers are stored low byte first: 0x04B0 is 1200.
  EXPECT_EQ(file.substr(kTopic, 3), std::string("\x32\xB0\x04", 3));  // L 50, T 1200
  // The second link of row 5 starts at column 5; its length of 4 is stored as 3, and its target
  // takes two bytes.
  EXPECT_EQ(file.substr(kLastLink, 5), std::string("\x05\x05\x03\x00\x00", 5));
}

TEST_F(HelpCompiler, WritesTheHelpFileLayout) {
  // Topic 3 has a byte order mark, CR LF line ends and trailing empty lines;
  // topics 1 and 2 are missing and show the index.
  const HelpBuild build = CompileHelp(dir_, {{0, "Hi\n  {see|3}"}, {3, "\xEF\xBB\xBF\xC3\x9C{x|0}\r\n\r\n\n"}});
  ASSERT_EQ(build.ExitCode, 0) << build.Messages;
  // Four offsets after the 8-byte header put the first record at 24 (0x18), which topics 1 and 2
  // share. That record takes 17 bytes, so topic 3 starts at 41 (0x29). The explicit lengths are
  // needed because the literals contain NUL bytes.
  const std::string want = std::string("ZKHLP\x03\x00\x00", 8) +
                           std::string("\x18\0\0\0\x18\0\0\0\x18\0\0\0\x29\0\0\0", 16) +
                           std::string("\x01\x09\x00" "\x03\x02\x02\x03\x00" "Hi\xFF  see\xFF", 17) +
                           std::string("\x01\x03\x00" "\x02\x01\x00\x00\x00" "\x9Ax\xFF", 11);
  EXPECT_EQ(helpFile(), want);
}

}  // namespace
