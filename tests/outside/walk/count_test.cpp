/*
 * Checks that counting files and bytes ahead of a scan applies the scan's own choices of
 * subdirectories, file types, quarantine and exclusions. The same small tree is counted directly
 * through CountTargets and again through TargetCount, which works in the background and has to be
 * polled. A count that passes its limits or is stopped gives no totals, not a partial sum.
 */
#include "outside/walk/count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/dos_tree.h"

namespace {

class Count : public DosTree {
 protected:
  // C:\WORK with program files, data and a subdirectory; the quarantine
  // inside it is never entered.
  void SetUp() override {
    DosTree::SetUp();
    std::filesystem::create_directories(root_ / "c/Work/Sub/Deeper");
    std::filesystem::create_directories(root_ / "c/Work/Quarantine");
    makeFile("c/Work/a.com", "12345");
    makeFile("c/Work/notes.txt", "plain words");
    makeFile("c/Work/Sub/b.exe", "1234567");
    makeFile("c/Work/Sub/Deeper/c.sys", "123");
    makeFile("c/Work/Quarantine/d.com", "1234567890");
  }

  std::vector<Target> work() const { return {{"C:\\WORK", host("c/Work")}}; }
  CountedWalk walk(bool subdirectories) const { return {subdirectories, {}, host("c/Work/Quarantine"), {}}; }
};

TEST_F(Count, CountsWhatTheWalkSelects) {
  struct Case {
    const char* name;
    std::vector<Target> targets;
    CountedWalk walk;
    uint64_t files, bytes;
  };
  CountedWalk allFiles = walk(true);
  allFiles.Selection.AllFiles = true;
  // What the exclusion list leaves out, the scan never reads: a file, and a
  // directory with all it holds.
  CountedWalk excluding = walk(true);
  std::string problem;
  ASSERT_TRUE(ParseExclusionList("C:\\WORK\\A.COM\nC:\\WORK\\SUB\\DEEPER\\\n", excluding.Exclusions.Entries, problem))
      << problem;
  // Outside the quarantine a.com holds 5 bytes, notes.txt 11, b.exe 7 and c.sys 3. The three
  // program files make 5 + 7 + 3 = 15, the text file brings that to 26, and without A.COM and
  // DEEPER only the 7 of b.exe remain.
  const Case kCases[] = {
      {"program files, subdirectories", work(), walk(true), 3, 15},
      {"this directory only", work(), walk(false), 1, 5},
      {"every file", work(), allFiles, 4, 26},
      {"what the exclusion list leaves out", work(), excluding, 1, 7},
      {"the memory and a name not found are not walked",
       {{"NUL", "", true}, {"C:\\GONE", "", false, false}, {"C:\\WORK\\A.COM", host("c/Work/a.com")}},
       walk(true), 1, 5},
  };
  for (const Case& c : kCases) {
    const std::optional<TreeTotals> totals = CountTargets(c.targets, c.walk, CountLimits{});
    ASSERT_TRUE(totals) << c.name;
    EXPECT_EQ(totals->Files, c.files) << c.name;
    EXPECT_EQ(totals->Bytes, c.bytes) << c.name;
  }
}

TEST_F(Count, GivesUpPastItsLimits) {
  // Four files are looked at with /SUB, the text file among them.
  EXPECT_TRUE(CountTargets(work(), walk(true), CountLimits{4, std::chrono::seconds(10)}));
  // A limit equal to the number of files looked at still passes; with 3, the fourth file ends the
  // count.
  EXPECT_FALSE(CountTargets(work(), walk(true), CountLimits{3, std::chrono::seconds(10)}));
  EXPECT_FALSE(CountTargets(work(), walk(true), CountLimits{100, std::chrono::milliseconds(0)}));
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_FALSE(CountTargets(work(), walk(true), CountLimits{}, stopped.get_token()));
}

TEST_F(Count, OnItsOwnThreadIsKnownOnceFinished) {
  TargetCount count(work(), walk(true));
  // Totals() stays empty until the count is done, so this polls for roughly 1000 x 10 ms = 10
  // seconds, then lets the assertion fail instead of hanging.
  for (int i = 0; i < 1000 && !count.Totals(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(count.Totals());
  EXPECT_EQ(count.Totals()->Files, 3u);
  EXPECT_EQ(count.Totals()->Bytes, 15u);
  // Nothing waits for this count: it goes out of scope at once, perhaps with its thread still at
  // work.
  TargetCount givenUp(work(), walk(true), CountLimits{1, std::chrono::seconds(10)});
}

}  // namespace
