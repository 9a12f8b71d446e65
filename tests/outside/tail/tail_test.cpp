#include "outside/tail/tail.h"

#include <gtest/gtest.h>

#include "support/dos_tree.h"

namespace {

const KnownSwitch kKnown[] = {
    {"SUB", ArgumentKind::None},     {"A", ArgumentKind::None},          {"CHKHI", ArgumentKind::None},
    {"NOPAUSE", ArgumentKind::None}, {"E", ArgumentKind::ExtensionList}, {"EXT", ArgumentKind::Required},
    {"REPORT", ArgumentKind::Required}, {"AV", ArgumentKind::Optional},  {"GENERIC", ArgumentKind::None},
};

// A parsed tail written back compactly: its targets, its tags, then each
// switch with its argument in parentheses.
std::string summary(const CommandTail& t) {
  std::string out;
  for (const auto& target : t.Targets) out += "T:" + target + " ";
  for (const auto& tag : t.Tags) out += "G:" + tag + " ";
  for (const auto& s : t.Switches) out += "/" + s.Name + (s.HasArgument ? "(" + s.Argument + ")" : "") + " ";
  return out;
}

struct ParseCase {
  const char* tail;
  const char* want;
};

const ParseCase kCases[] = {
    {"C: /CHKHI/SUB/NOPAUSE", "T:C: /CHKHI /SUB /NOPAUSE "},
    {"C:\\DOS/NOPAUSE", "T:C:\\DOS /NOPAUSE "},
    {"/chkhi/Sub", "/CHKHI /SUB "},
    {". /E OVL OVR OV1 /SUB", "T:. /E(OVL OVR OV1) /SUB "},
    {"/E /SUB", "/E() /SUB "},
    {"/E exe C:\\WORK", "T:C:\\WORK /E(EXE) "},
    {"/EXT C:\\TOOLS\\ZORVALIN.DAT/A", "/EXT(C:\\TOOLS\\ZORVALIN.DAT) /A "},
    {"C:\\GAMES\\X.COM [Xyz] /A/REPORT C:\\TOOLS\\VIRAUTO.RPT",
     "T:C:\\GAMES\\X.COM G:[Xyz] /A /REPORT(C:\\TOOLS\\VIRAUTO.RPT) "},
    {"C:\\X.COM [Ab Cd] /A", "T:C:\\X.COM G:[Ab Cd] /A "},
    {".\\ /GENERIC/REPORT C:\\R.RPT", "T:.\\ /GENERIC /REPORT(C:\\R.RPT) "},
    {"C:\\ /AV ZORVALIN.NAV/REPORT C:\\R", "T:C:\\ /AV(ZORVALIN.NAV) /REPORT(C:\\R) "},
    {"C:\\ /AV/REPORT C:\\R", "T:C:\\ /AV /REPORT(C:\\R) "},
    {"  C:   D:  ", "T:C: T:D: "},
    {"", ""},
};

TEST(CommandTail, ParsesTargetsTagsAndRunTogetherSwitches) {
  for (const auto& c : kCases) {
    CommandTail parsed;
    std::string problem;
    ASSERT_TRUE(ParseCommandTail(c.tail, kKnown, parsed, problem)) << c.tail << ": " << problem;
    EXPECT_EQ(summary(parsed), c.want) << c.tail;
  }
}

struct ErrorCase {
  const char* tail;
  const char* mentions;
};

const ErrorCase kErrors[] = {
    {"C: /SUB/NOSUCH", "/NOSUCH"},
    {"C: /REPORT", "/REPORT"},
    {"C: /REPORT/SUB", "/REPORT"},
    {"C: / /SUB", "\"/\""},
    {"@", "@"},
    {"@C:\\WORK\\MISSING.PAR", "MISSING.PAR"},
};

TEST(CommandTail, RefusesWhatItCannotUnderstandWithAMessage) {
  for (const auto& c : kErrors) {
    CommandTail parsed;
    std::string problem;
    EXPECT_FALSE(ParseCommandTail(c.tail, kKnown, parsed, problem)) << c.tail;
    EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.tail << ": " << problem;
  }
}

class ParameterFile : public DosTree {};

TEST_F(ParameterFile, ReadsEveryLineAsMoreOfTheTail) {
  // The first line is longer than a DOS line and ends in LF only; a target
  // line ends in CR LF; Ctrl-Z ends the file.
  const std::string longReport = "C:\\" + std::string(300, 'R');
  makeFile("c/Work/VIRUSCAN.PAR", "/CHKHI/SUB/NOPAUSE/REPORT " + longReport + "/NOPAUSE\nC:\r\nD:\r\n\x1A" "E:\r\n");
  CommandTail parsed;
  std::string problem;
  ASSERT_TRUE(ParseCommandTail("@C:\\WORK\\VIRUSCAN.PAR", kKnown, parsed, problem)) << problem;
  EXPECT_EQ(parsed.Targets, (std::vector<std::string>{"C:", "D:"}));
  EXPECT_TRUE(HasSwitch(parsed, "SUB"));
  EXPECT_EQ(SwitchArgument(parsed, "REPORT"), longReport);
}

// Each line after the first names one target, blanks and all; a switch may
// still follow it directly.
TEST_F(ParameterFile, ATargetLineIsOneTarget) {
  makeFile("c/Work/BLANKS.PAR", "/SUB\r\nD:\\MY DOCS\r\n  D:\\A  B  \r\nC:\\DOS/NOPAUSE\r\n\r\n");
  CommandTail parsed;
  std::string problem;
  ASSERT_TRUE(ParseCommandTail("@C:\\WORK\\BLANKS.PAR", kKnown, parsed, problem)) << problem;
  EXPECT_EQ(parsed.Targets, (std::vector<std::string>{"D:\\MY DOCS", "D:\\A  B", "C:\\DOS"}));
  EXPECT_TRUE(HasSwitch(parsed, "NOPAUSE"));
}

TEST_F(ParameterFile, AnUnknownSwitchInsideIsStillAnError) {
  makeFile("c/Work/BAD.PAR", "/SUB/BOGUS\r\nC:\r\n");
  CommandTail parsed;
  std::string problem;
  EXPECT_FALSE(ParseCommandTail("@bad.par", kKnown, parsed, problem));
  EXPECT_NE(problem.find("/BOGUS"), std::string::npos);
}

// The shell's parameter file names the report; a target line that reads as
// a switch (a Linux path) makes the tail unreadable, and the refusal must
// still reach that report.
TEST_F(ParameterFile, TheReportItNamesIsFoundInARefusedTail) {
  makeFile("c/Work/VIRUSCAN.PAR", "/CHKHI/SUB/REPORT C:\\WORK\\VIRUSCAN.RPT/NOPAUSE\r\n/home/user/work\r\n");
  EXPECT_EQ(ReportNamedIn("@C:\\WORK\\VIRUSCAN.PAR"), "C:\\WORK\\VIRUSCAN.RPT");
  makeFile("c/Work/NESTED.PAR", "@C:\\WORK\\VIRUSCAN.PAR\r\n");
  EXPECT_EQ(ReportNamedIn("@C:\\WORK\\NESTED.PAR"), "") << "one level, as the parser reads";
}

TEST(CommandTail, AReportIsFoundEvenInATailThatCannotBeParsed) {
  EXPECT_EQ(ReportNamedIn("/tmp/x [Ocelot] /A/REPORT C:\\W\\VIRAUTO.RPT"), "C:\\W\\VIRAUTO.RPT");
  EXPECT_EQ(ReportNamedIn("C:\\X /report c:\\a.rpt/A"), "c:\\a.rpt");
  EXPECT_EQ(ReportNamedIn("C:\\X /REPORT /A"), "");
  EXPECT_EQ(ReportNamedIn("C:\\X /REPORT"), "");
}

TEST(CommandTail, ArgumentsJoinWithSingleBlanks) {
  char a0[] = "SCAN.EXE", a1[] = "C:\\DOS/SUB", a2[] = "/A";
  char* argv[] = {a0, a1, a2};
  EXPECT_EQ(TailFromArguments(3, argv), "C:\\DOS/SUB /A");
}

// An argument with blanks was one word to whoever started the program: the
// shell's AutoClean hands the remover a file named "x D:", which must never
// become the drive D:.
TEST(CommandTail, AnArgumentWithBlanksStaysOneTarget) {
  char a0[] = "CLEAN.EXE", a1[] = "E:\\UPLOADS\\X D:", a2[] = "[Eicar]", a3[] = "/A/REPORT", a4[] = "C:\\W\\A B.RPT";
  char* argv[] = {a0, a1, a2, a3, a4};
  CommandTail parsed;
  std::string problem;
  ASSERT_TRUE(ParseCommandTail(TailFromArguments(5, argv), kKnown, parsed, problem)) << problem;
  EXPECT_EQ(parsed.Targets, (std::vector<std::string>{"E:\\UPLOADS\\X D:"}));
  EXPECT_EQ(parsed.Tags, (std::vector<std::string>{"[Eicar]"}));
  EXPECT_EQ(SwitchArgument(parsed, "REPORT"), "C:\\W\\A B.RPT");
  ASSERT_TRUE(ParseCommandTail("\"D:\\MY  DOCS\"/SUB C:", kKnown, parsed, problem)) << problem;
  EXPECT_EQ(parsed.Targets, (std::vector<std::string>{"D:\\MY  DOCS", "C:"}));
  EXPECT_TRUE(HasSwitch(parsed, "SUB"));
}

}  // namespace
