/*
 * Checks the one-line progress display and the number and clock formats it is built from.
 * ProgressLine takes the directory, the files and bytes done, the totals if already known, and the
 * elapsed seconds, and words them in the language of the given messages. The share and the time
 * left need totals, and the time left also needs enough progress to be meaningful.
 */
#include "outside/walk/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "outside/tail/switches.h"

namespace {

// The command tail is a temporary that is gone on return, so the messages referred to must not
// live inside it.
const ProgramMessages& English() { return MessagesFor(CommandTail{}); }

constexpr uint64_t kMb = 1024 * 1024;

struct LineCase {
  const char* name;
  ProgressFigures figures;
  const char* want;
};

TEST(ProgressLine, TellsTheShareAndTheTimeLeftOnceMeaningful) {
  // The share goes by bytes, and the time left scales the elapsed time by what remains: 25.74 s x
  // 62 / 38 is about 42 s, and 60 s x 990 / 10 is 5,940 s, or 1:39:00. With zero total bytes the
  // share goes by files, 5 of 20 being 25%. When 30 files are done of 20 counted, the total shown
  // rises to 30 and the share stops at 100%.
  const LineCase kCases[] = {
      {"not counted yet: as before the count",
       {"C:\\WORK", 12, 3 * kMb / 2, std::nullopt, 5}, "Scanning C:\\WORK  12 files, 1.5 MB"},
      {"counted, too early for an estimate",
       {"D:\\TOOLS", 456, 10 * kMb, TreeTotals{1200, 40 * kMb}, 1.5},
       "Scanning D:\\TOOLS  25%  456 of 1,200 files, 10.0 MB"},
      {"under 1% after minutes: no estimate either",
       {"D:\\TOOLS", 3, kMb / 2, TreeTotals{1200, 100 * kMb}, 300},
       "Scanning D:\\TOOLS  0%  3 of 1,200 files, 0.5 MB"},
      {"minutes and seconds left",
       {"D:\\TOOLS", 456, 38 * kMb, TreeTotals{1200, 100 * kMb}, 25.74},
       "Scanning D:\\TOOLS  38%  456 of 1,200 files, 38.0 MB, 0:42 left"},
      {"hours left, and millions grouped",
       {"E:\\", 1234567, 10 * kMb, TreeTotals{2000000, 1000 * kMb}, 60},
       "Scanning E:\\  1%  1,234,567 of 2,000,000 files, 10.0 MB, 1:39:00 left"},
      {"empty files: the share is of the files",
       {"C:\\EMPTY", 5, 0, TreeTotals{20, 0}, 1}, "Scanning C:\\EMPTY  25%  5 of 20 files, 0.0 MB"},
      {"files added since the count: never past the end",
       {"C:\\GROWS", 30, 12 * kMb, TreeTotals{20, 10 * kMb}, 10},
       "Scanning C:\\GROWS  100%  30 of 30 files, 12.0 MB, 0:00 left"},
  };
  for (const LineCase& c : kCases) EXPECT_EQ(ProgressLine(English(), c.figures), c.want) << c.name;
}

TEST(ProgressLine, CutsTheDirectoryFromItsLeftToFitTheWidth) {
  // The path is 90 characters long, so it has to lose its left part. The end is kept because it
  // tells where the scan is.
  const std::string deep = "C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\TOOLS";
  const ProgressFigures figures{deep, 456, 38 * kMb, TreeTotals{1200, 100 * kMb}, 25.74};
  const std::string line = ProgressLine(English(), figures);
  EXPECT_EQ(line.size(), kLineWidth - 1) << line;
  EXPECT_EQ(line.rfind("Scanning ...", 0), 0u) << line;
  EXPECT_NE(line.find("BBBB\\TOOLS  38%  456 of 1,200 files, 38.0 MB, 0:42 left"), std::string::npos) << line;
  // Narrower than the counts themselves: cut, never longer.
  EXPECT_EQ(ProgressLine(English(), figures, 30), "Scanning   38%  456 of 1,200 f");
}

TEST(ProgressLine, SpeaksTheRunsLanguage) {
  CommandTail french;
  std::string problem;
  ASSERT_TRUE(ParseCommandTail("/FR", ScanSwitches(), french, problem)) << problem;
  const ProgressFigures figures{"C:\\JEUX", 1, 38 * kMb, TreeTotals{2, 100 * kMb}, 25.74};
  EXPECT_EQ(ProgressLine(MessagesFor(french), figures), "Analyse de C:\\JEUX  38%  1 sur 2 fichiers, 38.0 MB, 0:42 restant");
}

TEST(ProgressNumbers, GroupThousandsAndTellTimeAsAClock) {
  const std::pair<uint64_t, const char*> kGrouped[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1200, "1,200"}, {123456789, "123,456,789"}};
  for (const auto& [number, want] : kGrouped) EXPECT_EQ(GroupedNumber(number), want) << number;
  // Minutes get a leading zero only after hours, so 725 is 12:05 but 3723 is 1:02:03. Hours run on
  // past a day, as 100:00:00 shows.
  const std::pair<uint64_t, const char*> kClocks[] = {
      {0, "0:00"}, {42, "0:42"}, {725, "12:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"},
      {360000, "100:00:00"}};
  for (const auto& [seconds, want] : kClocks) EXPECT_EQ(ClockText(seconds), want) << seconds;
}

}  // namespace
