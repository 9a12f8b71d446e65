/*
 * Checks the DOS file search against a host directory tree that the fixture maps to drives. Tests
 * create files under host names and look for them with DOS patterns, so a lookup also crosses the
 * path translation. Results are compared as lists of names in capitals, in the order the search
 * returns them. The pattern matcher needs no files and is also tried alone, from a table.
 */
#include "dos/find.h"

#include <sys/stat.h>

#include "support/dos_tree.h"

namespace {

using Find = DosTree;

std::vector<std::string> names(const std::vector<FoundFile>& found) {
  std::vector<std::string> out;
  for (const FoundFile& f : found) out.push_back(f.Name);
  return out;
}

TEST_F(Find, WildcardsInNameOrderWithoutRegardToCase) {
  for (const char* name : {"b.dtp", "A.DTP", "c.Dtp", "old.txt", "noext"}) makeFile(std::string("c/Work/") + name);
  EXPECT_EQ(names(FindFiles("C:\\WORK\\*.DTP", kAnyAttributes)), (std::vector<std::string>{"A.DTP", "B.DTP", "C.DTP"}));
  // Without a drive or directory the search runs in the current directory, C:\WORK; "?" takes
  // exactly one character, so only the one-letter names fit.
  EXPECT_EQ(names(FindFiles("?.dtp", 0)), (std::vector<std::string>{"A.DTP", "B.DTP", "C.DTP"}));
  EXPECT_EQ(names(FindFiles("C:\\WORK\\*.*", 0)),
            (std::vector<std::string>{"A.DTP", "B.DTP", "C.DTP", "NOEXT", "OLD.TXT"}));
  EXPECT_TRUE(FindFiles("C:\\WORK\\*.CFG", kAnyAttributes).empty());
  EXPECT_TRUE(FindFiles("E:\\*.*", kAnyAttributes).empty()) << "an unmapped drive";
}

TEST_F(Find, DirectoriesAndHiddenFilesOnlyWhenAskedFor) {
  makeFile("c/.hidden");
  // Attributes 0 leaves out the directories as well as .hidden, which counts as hidden for its
  // leading dot, so nothing remains.
  EXPECT_EQ(names(FindFiles("C:\\*.*", 0)), std::vector<std::string>{});
  EXPECT_EQ(names(FindFiles("C:\\*.*", kAnyAttributes)),
            (std::vector<std::string>{".HIDDEN", "LOWER", "TOOLS", "WORK"}));
  const auto tools = FindFiles("C:\\TOOLS", kAnyAttributes);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].Attributes & kAttrDirectory, kAttrDirectory);
}

TEST_F(Find, SizeAttributesAndTime) {
  makeFile("c/Work/setup.dtp", std::string(338, 'x'));
  chmod(host("c/Work/setup.dtp").c_str(), 0444);
  const auto found = FindFiles("SETUP.DTP", kAnyAttributes);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Size, 338u);
  EXPECT_EQ(found[0].Attributes, kAttrArchive | kAttrReadOnly);
  uint32_t packed = 0;
  ASSERT_TRUE(FileDosTime("C:\\WORK\\SETUP.DTP", packed));
  EXPECT_EQ(found[0].DateTime, packed);
  // A DOS date keeps the years since 1980 in its top seven bits, so 2026 is stored as 46.
  EXPECT_GE(packed >> 25, 2026u - 1980u) << "this year or later, in the date half";
  EXPECT_FALSE(FileDosTime("C:\\WORK\\NONE.DTP", packed));
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

// \x84 and \x8E are the small and capital a-umlaut of the PC set, so folding case must cover more
// than ASCII.
const MatchCase kMatches[] = {
    {"*.DTP", "SETUP.DTP", true},     {"*.DTP", "SETUP.DTPX", false}, {"S?TUP.*", "SETUP.DTP", true},
    {"*.*", "NOEXT", true},           {"*", "A.B", true},             {"A*B*C", "AXXBYYC", true},
    {"A*B*C", "AXXBYY", false},       {"setup.dtp", "SETUP.DTP", true}, {"?", "", false},
    {"*.TXT", "\x84" ".TXT", true},  {"\x84*", "\x8E" "X", true},
};

TEST(WildcardMatch, DosPatterns) {
  for (const MatchCase& c : kMatches) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(Find, FileExistsFindsDirectoriesToo) {
  EXPECT_TRUE(FileExists("C:\\TOOLS"));
  EXPECT_TRUE(FileExists("c:\\tools"));
  EXPECT_FALSE(FileExists("C:\\NOTHERE"));
  EXPECT_FALSE(FileExists("Q:\\TOOLS"));
}

}  // namespace
