/*
 * Checks that a virus list line counts as removable only when the mark "Clean-Up", in that exact
 * case, lies wholly within columns 24 to 43.
 */
#include "dos/viruslist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MarkCase {
  const char* name;
  std::string line;
  bool removable;
};

const std::string kName(23, 'x');

// Columns count from 1. Behind 23 characters and 12 blanks the 8-letter mark covers columns 36 to
// 43; one more blank pushes it out.
const MarkCase kMarks[] = {
    {"from column 24", kName + "Clean-Up", true},
    {"ending in column 43", kName + std::string(12, ' ') + "Clean-Up", true},
    {"ending in column 44", kName + std::string(13, ' ') + "Clean-Up", false},
    {"starting in column 23", std::string(22, ' ') + "Clean-Up", false},
    {"in another case", kName + "clean-up", false},
    {"a line too short to reach column 24", "Clean-Up", false},
    {"empty", "", false},
};

TEST(VirusListLine, TheMarkCountsOnlyWhollyWithinColumns24To43) {
  for (const MarkCase& c : kMarks) EXPECT_EQ(LineNamesRemovableVirus(c.line), c.removable) << c.name;
}

}  // namespace
