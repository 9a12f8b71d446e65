/*
 * Checks how an exclusion list is parsed, found, loaded and applied during a walk. Parsing turns
 * text into entries, and the walk's callbacks then ask about each file and directory whether an
 * entry matches it. Loading adds the search for the list through an environment variable, the
 * report's directory and the current directory, together with limits on what kind of file is
 * accepted. A failure at either stage has to leave the entries empty and a problem text set, so
 * that a scan cannot run with half a list.
 */
#include "outside/walk/exclusions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "outside/walk/walk.h"
#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

class Exclusions : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    for (const char* file : {"c/Tools/known.exe", "c/Tools/edit.exe", "c/Tools/Sub/deep.com", "c/Work/big.iso",
                             "c/Work/disk.vhd", "c/Work/run.exe", "c/lower/x.vhd", "d/Data/y.iso"})
      makeFile(file);
  }

  // What a walk of C: and D: with the list leaves out, as the run wires it:
  // "F path" for a file, "D path" for a directory never entered.
  std::vector<std::string> leftOut(const std::string& text) {
    // The list and the output vector are captured by reference in the callbacks below, so they
    // have to outlive both walks.
    ExclusionList list;
    std::string problem;
    EXPECT_TRUE(ParseExclusionList(text, list.Entries, problem)) << problem;
    std::vector<std::string> out;
    WalkVisitor visitor;
    visitor.File = [&](const WalkFile& f) {
      if (IsExcludedFile(list, f.HostPath, f.DosPath)) out.push_back("F " + f.DosPath);
    };
    visitor.LeaveOut = [&](const std::string& hostDir, const std::string& dosDir) {
      const bool excluded = IsExcludedDirectory(list, hostDir, dosDir);
      if (excluded) out.push_back("D " + dosDir);
      return excluded;
    };
    // C: is walked before D:, so the expected lines of a pattern that matches on both drives stand
    // in that order.
    WalkTarget(host("c"), "C:\\", true, visitor);
    WalkTarget(host("d"), "D:\\", true, visitor);
    return out;
  }

  void writeList(const std::string& relative, const std::string& text) const { makeFile(relative, text); }
};

using Lines = std::vector<std::string>;

TEST_F(Exclusions, EachLineFormLeavesOutWhatItNames) {
  // DOS forms match in any case, host forms by exact case, so /KNOWN.EXE on the host side does not
  // match known.exe. A pattern without a directory applies on both drives: *.ISO finds BIG.ISO on
  // C: and Y.ISO on D:. The vector comparison is also one of order: for *.vhd the file under Work
  // comes before the one under lower, as capitals sort before small letters in the host names.
  const struct {
    const char* name;
    std::string list;
    Lines want;
  } cases[] = {
      {"DOS file", "C:\\TOOLS\\KNOWN.EXE", {"F C:\\TOOLS\\KNOWN.EXE"}},
      {"DOS file in any case", "c:\\tools\\Known.Exe", {"F C:\\TOOLS\\KNOWN.EXE"}},
      {"DOS path through . and ..", "C:\\WORK\\..\\TOOLS\\.\\KNOWN.EXE", {"F C:\\TOOLS\\KNOWN.EXE"}},
      {"DOS directory, whole tree", "C:\\TOOLS\\", {"D C:\\TOOLS"}},
      {"DOS directory named as a path", "C:\\tools", {"D C:\\TOOLS"}},
      {"DOS drive", "D:\\", {"D D:\\"}},
      {"wildcard in the last name", "C:\\WORK\\*.ISO", {"F C:\\WORK\\BIG.ISO"}},
      {"wildcard alone, any directory", "*.vhd", {"F C:\\WORK\\DISK.VHD", "F C:\\LOWER\\X.VHD"}},
      {"name alone, files and directories", "SUB", {"D C:\\TOOLS\\SUB"}},
      {"host directory", host("d/Data"), {"D D:\\DATA"}},
      {"host directory by its final /", host("c/Tools") + "/", {"D C:\\TOOLS"}},
      {"host file", host("c/Tools/known.exe"), {"F C:\\TOOLS\\KNOWN.EXE"}},
      {"host names keep their case", host("c/Tools/KNOWN.EXE"), {}},
      {"host wildcard", host("c/Work") + "/*.iso", {"F C:\\WORK\\BIG.ISO"}},
      {"host wildcard keeps case", host("c/Work") + "/*.ISO", {}},
      {"comments and blank lines", "# C:\\TOOLS\\\r\n\r\n   \t\n  # *.ISO", {}},
      {"a line between blanks, CR LF", "  C:\\TOOLS\\KNOWN.EXE \r\n*.ISO\r\n",
       {"F C:\\TOOLS\\KNOWN.EXE", "F C:\\WORK\\BIG.ISO", "F D:\\DATA\\Y.ISO"}},
      {"a name of a file nowhere", "C:\\NOWHERE\\GONE.EXE", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(leftOut(c.list), c.want) << c.name;
}

TEST_F(Exclusions, ALineNoFormFitsRefusesTheWholeList) {
  const struct {
    const char* name;
    std::string list;
    const char* problem;
  } cases[] = {
      {"relative DOS path", "*.ISO\nTOOLS\\KNOWN.EXE", "line 2: a path names its drive"},
      {"relative host path", "tools/known.exe", "line 1: a path names its drive"},
      {"drive without its root", "C:TOOLS", "line 1: a DOS path starts at its drive's root"},
      {"wildcard in a DOS directory", "C:\\*\\KNOWN.EXE", "line 1: wildcards may stand only in the last name"},
      {"wildcard in a host directory", "/srv/*/x", "line 1: wildcards may stand only in the last name"},
      {"control byte", "C:\\A\x1B[2J.EXE", "line 1: it holds a control character"},
      {"line over 4,096 bytes", "# fine\r\n" + std::string(4097, 'A'), "line 2: it is longer than 4,096 bytes"},
  };
  for (const auto& c : cases) {
    std::vector<ExclusionEntry> entries;
    std::string problem;
    EXPECT_FALSE(ParseExclusionList(c.list, entries, problem)) << c.name;
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the expected text.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
    EXPECT_TRUE(entries.empty()) << c.name << ": never half-used";
  }
  // The limit is inclusive: 4,096 bytes parse as a single name, while the 4,097 of the last row
  // above are refused.
  std::vector<ExclusionEntry> entries;
  std::string problem;
  EXPECT_TRUE(ParseExclusionList(std::string(4096, 'A'), entries, problem)) << "4,096 bytes is a line still";
}

// The setting first, then beside the report, then the current directory.
TEST_F(Exclusions, TheListIsFoundWhereTheRuleSays) {
  std::filesystem::create_directories(root_ / "d/Reports");
  writeList("c/Work/zvexclud.lst", "*.A");
  writeList("d/Reports/ZVEXCLUD.LST", "*.B\n*.C");
  writeList("d/Data/MINE.LST", "*.D");
  // The list beside the report has two entries and the others one, so the description shows both
  // which file was found and that its contents were read. D:\DATA holds MINE.LST but no
  // ZVEXCLUD.LST, so a report there falls back to the current directory. An empty setting counts
  // as no setting, and a list given by host path is still shown by its DOS path.
  const struct {
    const char* name;
    std::optional<std::string> setting;
    const char* report;
    const char* want;
  } cases[] = {
      {"current directory, any case", std::nullopt, "", "C:\\WORK\\ZVEXCLUD.LST, 1 entry"},
      {"beside the report", std::nullopt, "D:\\REPORTS\\VIRUSCAN.RPT", "D:\\REPORTS\\ZVEXCLUD.LST, 2 entries"},
      {"report elsewhere, none there", std::nullopt, "D:\\DATA\\X.RPT", "C:\\WORK\\ZVEXCLUD.LST, 1 entry"},
      {"setting in DOS form", "D:\\DATA\\MINE.LST", "D:\\REPORTS\\VIRUSCAN.RPT", "D:\\DATA\\MINE.LST, 1 entry"},
      {"setting as a host path", host("d/Data/MINE.LST"), "", "D:\\DATA\\MINE.LST, 1 entry"},
      {"empty setting", "", "", "C:\\WORK\\ZVEXCLUD.LST, 1 entry"},
  };
  for (const auto& c : cases) {
    // Scoped to one pass of the loop, so a setting cannot reach the next case. std::nullopt stands
    // for a variable that is not set, which the table keeps apart from an empty one.
    ScopedEnvironment environment(kExclusionVariable, c.setting);
    ExclusionList list;
    std::string problem;
    ASSERT_TRUE(LoadExclusionList(c.report, list, problem)) << c.name << ": " << problem;
    EXPECT_EQ(DescribeExclusions(list), c.want) << c.name;
  }
  // The list in D:\REPORTS still exists, but with an empty report path that directory is not
  // searched.
  std::filesystem::remove(root_ / "c/Work/zvexclud.lst");
  ScopedEnvironment unset(kExclusionVariable, std::nullopt);
  ExclusionList list;
  std::string problem;
  ASSERT_TRUE(LoadExclusionList("", list, problem)) << "no list is an empty one";
  EXPECT_TRUE(list.Shown.empty());
  EXPECT_TRUE(list.Entries.empty());
}

TEST_F(Exclusions, AListThatCannotBeReadWholeIsRefused) {
  // One byte over the limit. The text is a single comment line, also too long for a line, and the
  // expected message shows that the file's size is judged before its lines.
  makeFile("c/Work/BIG.LST", std::string(kMaxExclusionFileBytes + 1, '#'));
  std::filesystem::create_directories(root_ / "c/Work/DIR.LST");
  // The link leads to the oversized file, yet the expected message is about the link, so it must
  // be refused before its target is measured.
  std::filesystem::create_symlink(root_ / "c/Work/BIG.LST", root_ / "c/Work/LINK.LST");
  makeFile("c/Work/BAD.LST", "C:\\OK.EXE\nWORK\\NOT.EXE\n");
  const struct {
    const char* name;
    const char* setting;
    const char* problem;
  } cases[] = {
      {"over 1 MB", "C:\\WORK\\BIG.LST", "The exclusion list C:\\WORK\\BIG.LST is larger than 1 MB."},
      {"a directory", "C:\\WORK\\DIR.LST", "The exclusion list C:\\WORK\\DIR.LST is not a plain file"},
      {"a link", "C:\\WORK\\LINK.LST", "The exclusion list C:\\WORK\\LINK.LST is a symbolic link, which is never followed."},
      {"named but missing", "C:\\WORK\\NONE.LST", "The exclusion list C:\\WORK\\NONE.LST cannot be found."},
      {"on no drive", "Q:\\X.LST", "The exclusion list Q:\\X.LST named by ZORVALIN_EXCLUDE is on no drive."},
      {"a bad line", "C:\\WORK\\BAD.LST", "The exclusion list C:\\WORK\\BAD.LST cannot be used: line 2: "},
  };
  for (const auto& c : cases) {
    ScopedEnvironment environment(kExclusionVariable, c.setting);
    ExclusionList list;
    std::string problem;
    EXPECT_FALSE(LoadExclusionList("", list, problem)) << c.name;
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
    EXPECT_TRUE(list.Entries.empty()) << c.name;
  }
}

}  // namespace
