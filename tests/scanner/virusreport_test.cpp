#include "scanner/virusreport.h"

#include <gtest/gtest.h>

#include "dos/textfile.h"
#include "support/scanner_setup.h"

namespace {

struct TagCase {
  const char* line;
  const char* tag;
};

const TagCase kTags[] = {
    {"Found virus Xyz [Xyz] in file", "[Xyz]"},
    {"Found [Xyz without a close", ""},
    {"] closed before [opened", ""},
    {"  [Jerusalem] [second]", "[Jerusalem]"},
    {"[]", "[]"},
};

TEST(VirusTag, FirstOpenThroughFirstClose) {
  for (const TagCase& c : kTags) EXPECT_EQ(VirusTag(c.line), c.tag) << c.line;
}

struct FileCase {
  const char* line;
  const char* file;
};

const FileCase kFiles[] = {
    {"   C:\\GAMES\\X.COM", "C:\\GAMES\\X.COM"},
    {"Scanning C:", "C:"},
    {"C:\\A.EXE  ", "C:\\A.EXE  "},
    {"no colon here", "no colon here"},
    {":starts with one", ":starts with one"},
    {"", ""},
};

TEST(InfectedFile, FromTheCharacterBeforeTheFirstColon) {
  for (const FileCase& c : kFiles) EXPECT_EQ(InfectedFile(c.line), c.file) << c.line;
}

TEST(MatchVirusLines, FirstLineIsNeverAVirusLine) {
  EXPECT_TRUE(MatchVirusLines({"[Xyz] on the first line", "C:\\A.COM"}).empty());
  const auto viruses = MatchVirusLines(SplitTextLines(
      "Scanner 1.0\r\n  C:\\GAMES\\X.COM\r\n   Found virus Xyz [Xyz] in file\r\n  C:\\B.EXE\r\n Found [Abc]\r\n"));
  ASSERT_EQ(viruses.size(), 2u);
  EXPECT_EQ(viruses[0].File, "C:\\GAMES\\X.COM");
  EXPECT_EQ(viruses[0].Tag, "[Xyz]");
  EXPECT_EQ(viruses[1].File, "C:\\B.EXE");
  EXPECT_EQ(viruses[1].Tag, "[Abc]");
}

TEST(MatchVirusLines, OddReportsAreMatchedWithoutHarm) {
  const std::string nul("C:\\N\0L.COM\n[N]\n", 14);
  EXPECT_EQ(MatchVirusLines(SplitTextLines(nul)).at(0).File, std::string("C:\\N\0L.COM", 10));
  const auto crOnly = MatchVirusLines(SplitTextLines("x\rC:\\A\r[A]"));
  ASSERT_EQ(crOnly.size(), 1u);
  EXPECT_EQ(crOnly[0].File, "C:\\A");
  const auto longLine = MatchVirusLines(SplitTextLines(std::string(1000, 'C') + ":\n[L]" + std::string(500, 'x')));
  ASSERT_EQ(longLine.size(), 1u);
  EXPECT_EQ(longLine[0].File, std::string(255, 'C')) << "the line was cut at 255, before its colon";
  EXPECT_TRUE(MatchVirusLines({}).empty());
}

// The head and the summary say the same warning; a file's line under a
// warning is indented by four and is not part of it.
TEST(ReportWarnings, EachWarningOnceWithTheLinesIndentedUnderIt) {
  const std::vector<std::string> report = {
      "SCAN.EXE 1.0",
      "WARNING: Only test signatures",
      "  finds test files.",
      "    D:\\DOCS\\EICAR.COM",
      "      Found virus Eicar [Eicar]",
      "WARNING: ClamAV: an old engine",
      "",
      "  Files scanned:         1 (0.0 MB)",
      "WARNING: Only test signatures",
      "  finds test files.",
      "No viruses were found.",
  };
  EXPECT_EQ(ReportWarnings(report),
            (std::vector<std::string>{"WARNING: Only test signatures\n  finds test files.", "WARNING: ClamAV: an old engine"}));
  EXPECT_TRUE(ReportWarnings({"no warning", "  WARNING: indented is not one"}).empty());
}

using AutoCleanTailTest = ScannerSetup;

// A file no DOS path names exactly is reported by its host path, taken
// whole; one no drive holds (a running program elsewhere) is left as it was.
using HostReportLine = ScannerSetup;

TEST_F(HostReportLine, OnADriveIsTakenWhole) {
  const struct {
    std::string line, file;
  } kHostFiles[] = {
      {"    " + host("c/\xD0\x9F\xD1\x80\xD0\xB8/VIRUS.COM"), host("c/\xD0\x9F\xD1\x80\xD0\xB8/VIRUS.COM")},
      {"    " + host("c/a:b/x y.com "), host("c/a:b/x y.com ")},
      {"    /usr/bin/x", "    /usr/bin/x"},
  };
  for (const auto& c : kHostFiles) EXPECT_EQ(InfectedFile(c.line), c.file) << c.line;
}

TEST_F(AutoCleanTailTest, FileTagSwitchesAndControlFile) {
  EXPECT_EQ(AutoCleanTail({"C:\\GAMES\\X.COM", "[Xyz]"}, CurrentSetup),
            "C:\\GAMES\\X.COM [Xyz] /A/REPORT C:\\TOOLS\\VIRAUTO.RPT");
  CurrentSetup.CleanLanguage = 1;
  CurrentSetup.CleanOverlays = 1;  // plays no part
  EXPECT_EQ(AutoCleanTail({"C:\\A", ""}, CurrentSetup), "C:\\A  /A/FR/REPORT C:\\TOOLS\\VIRAUTO.RPT");
  EXPECT_EQ(AutoCleanTail({std::string(255, 'f'), "[T]"}, CurrentSetup).size(), 255u);
  // A file's name chooses nothing: "x D:" is part of the file, not a drive.
  EXPECT_EQ(AutoCleanTail({"E:\\UPLOADS\\X D:", "[Eicar]"}, CurrentSetup),
            "\"E:\\UPLOADS\\X D:\" [Eicar] /A/FR/REPORT C:\\TOOLS\\VIRAUTO.RPT");
  // A host path stays one word, so that the remover takes it whole as a host target.
  EXPECT_EQ(AutoCleanTail({"/srv/my files/X.COM", "[Eicar]"}, CurrentSetup),
            "\"/srv/my files/X.COM\" [Eicar] /A/FR/REPORT C:\\TOOLS\\VIRAUTO.RPT");
}

}  // namespace
