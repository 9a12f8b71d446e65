/*
 * Feeds argument lists to the command-line code and checks the globals, exit codes and printed
 * text that result. ReadCommandLine and AnswerHelpOrVersion take their words from the global
 * ProgramArguments, so the tests fill it first, while Main is given an argv built like a real one.
 * Two tables hold most cases, and the state is reset between them because the switches leave their
 * results in globals.
 */
#include "app/cmdline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/reset.h"
#include "app/startup.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "setup/state.h"
#include "support/scoped_environment.h"

namespace {

// The defaults are what a start without switches gives, so a row names only the fields its
// switches change.
struct Outcome {
  bool batch = false;
  const char* setupName = "";
  const char* workDir = "";
  bool colour = true;
  bool skipMemory = false, noWrite = false, reboot = false;
  int rows = kNormalRows;
};

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  Outcome want;
};

// 72 characters kept, then the final backslash.
const std::string kLongWorkDir = "C:\\" + std::string(69, 'W') + "\\";

// A batch name loses its switch, is cut at the point or after 8 characters, and gets ".DTP":
// "/BAVERYLONGNAME" gives "AVERYLON.DTP". In the "/R", "/BSET" row the reboot switch comes first
// and still counts, so it can be dropped only after all arguments are read. "/XYZ" acts as /X and
// "/son" as /S, in either case of letter.
const CommandLineCase kCommandLines[] = {
    {"nothing", {}, {}},
    {"batch", {"/BWEEKLY"}, {.batch = true, .setupName = "WEEKLY.DTP"}},
    {"batch with =", {"/B=WEEKLY"}, {.batch = true, .setupName = "WEEKLY.DTP"}},
    {"batch cut at the point", {"/BWEEKLY.OLD"}, {.batch = true, .setupName = "WEEKLY.DTP"}},
    {"batch keeps the typed case", {"/bweekly"}, {.batch = true, .setupName = "weekly.DTP"}},
    {"batch name cut to 8", {"/BAVERYLONGNAME"}, {.batch = true, .setupName = "AVERYLON.DTP"}},
    {"reboot without batch is dropped", {"/R"}, {}},
    {"reboot with batch", {"/R", "/BSET"}, {.batch = true, .setupName = "SET.DTP", .reboot = true}},
    {"work directory", {"/DD:\\DATA"}, {.workDir = "D:\\DATA\\"}},
    {"work directory with =", {"/D=C:\\WORK\\"}, {.workDir = "C:\\WORK\\"}},
    {"work directory without a drive changes nothing", {"/D\\DATA"}, {}},
    {"work directory cut to 72", {"/DC:\\" + std::string(80, 'W')}, {.workDir = kLongWorkDir.c_str()}},
    {"colour then mono", {"/C", "/M"}, {.colour = false}},
    {"mono then colour", {"/M", "/C"}, {.colour = true}},
    {"two characters decide", {"/XYZ", "/son"}, {.skipMemory = true, .noWrite = true}},
    {"not a switch", {"AB", "-B", "X/B"}, {}},
    {"unknown switches", {"/Q", "/", "/?"}, {}},
    {"many lines", {"/E"}, {.rows = 50}},
    {"many then normal lines", {"/E", "/N"}, {.rows = kNormalRows}},
    {"everything at once", {"/x", "/m", "/s", "/r", "/d=c:\\w", "/b=Night.1"},
     {.batch = true, .setupName = "Night.DTP", .workDir = "c:\\w\\", .colour = false, .skipMemory = true,
      .noWrite = true, .reboot = true}},
};

// One pass for each row, comparing all the fields so that a switch with a side effect on another
// option is caught too.
TEST(CommandLine, SwitchesSetTheShellState) {
  for (const CommandLineCase& c : kCommandLines) {
    ResetShell();
    UseHeadlessScreen(50);
    // Rows without /C or /M expect colour, so the flag is set here whatever the two calls above
    // left in it.
    ColourScreen = true;
    ProgramArguments = c.arguments;
    ReadCommandLine();
    EXPECT_EQ(BatchMode, c.want.batch) << c.name;
    EXPECT_EQ(BatchSetupName, c.want.setupName) << c.name;
    EXPECT_EQ(WorkDir, c.want.workDir) << c.name;
    EXPECT_EQ(ColourScreen, c.want.colour) << c.name;
    EXPECT_EQ(SkipMemoryCheck, c.want.skipMemory) << c.name;
    EXPECT_EQ(NoWriteMode, c.want.noWrite) << c.name;
    EXPECT_EQ(RebootAfterBatch, c.want.reboot) << c.name;
    EXPECT_EQ(ScreenRows, c.want.rows) << c.name;
    // This query must agree with the BatchMode flag that ReadCommandLine sets.
    EXPECT_EQ(CommandLineAsksForBatch(), c.want.batch) << c.name;
  }
  ResetShell();
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  int code;
  const char* outputStart;  // "" when nothing may be printed
};

// A drive map the shell refuses, so a start that goes past the answer ends
// at once with 2 and never reaches the terminal.
const AnswerCase kAnswers[] = {
    {"help", {"--help"}, kExitNormal, "Usage: zorvalink [/X]"},
    {"version", {"--version"}, kExitNormal, "Zorvalink 1.40 English version\n"},
    {"help beside a switch starts the shell", {"--help", "/X"}, kExitCannotStart, ""},
    {"version after a switch starts the shell", {"/X", "--version"}, kExitCannotStart, ""},
    {"only the exact word", {"--HELP"}, kExitCannotStart, ""},
};

TEST(CommandLine, HelpAndVersionAnswerBeforeTheDrivesAndTheTerminal) {
  ScopedEnvironment map("ZORVALIN_DRIVES", "C=relative");
  for (const AnswerCase& c : kAnswers) {
    // The words must all be in place before their pointers are taken, since a growing vector moves
    // its strings and would leave argv pointing at old storage.
    std::vector<std::string> words{"zorvalink"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // argv ends in a null pointer that argc does not count, hence words.size() below.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = Main(static_cast<int>(words.size()), argv.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.name << ": " << err;
    // An empty outputStart compares zero characters and matches anything; for those rows the check
    // that stdout is empty does the work.
    EXPECT_EQ(out.substr(0, std::string(c.outputStart).size()), c.outputStart) << c.name;
    if (code == kExitNormal) EXPECT_EQ(err, "") << c.name;
    else EXPECT_EQ(out, "") << c.name;
  }
  ResetShell();
}

// The limit is 79 characters, one less than the screen's 80 columns.
TEST(CommandLine, UsageNamesEverySwitchWithinEightyColumns) {
  ProgramArguments = {"--help"};
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(AnswerHelpOrVersion());
  const std::string usage = ::testing::internal::GetCapturedStdout();
  ProgramArguments.clear();
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
  for (const char* item : {"/X", "/C", "/M", "/E", "/N", "/S", "/D", "/B", "/R", "ZORVALIN_DRIVES", "zorvalink(1)"})
    EXPECT_NE(usage.find(item), std::string::npos) << item;
}

}  // namespace
