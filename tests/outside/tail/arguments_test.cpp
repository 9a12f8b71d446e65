/*
 * Checks how program arguments are divided between a DOS command tail and host paths. HostArgument
 * judges one argument and hands back its host path, while ReadArguments sorts a whole argv into a
 * list of host targets and the remaining tail. The fixture builds a tree in which some names read
 * both ways and points HOME into it, so the outcomes depend on which files exist, the current
 * directory and the switch table passed in.
 */
#include "outside/tail/arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "outside/tail/switches.h"
#include "support/dos_tree.h"

namespace {

// C:\WORK is the current directory and the home. It holds a directory
// literally named "C:\DOS" with a file NOPAUSE in it, and a file named like
// a switch, DOCS/SUB: host paths that are also DOS tails.
class Arguments : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    for (const char* dir : {"c/Work/Downloads", "c/Work/C:\\DOS", "c/Work/Docs"})
      std::filesystem::create_directories(root_ / dir);
    makeFile("c/Work/Downloads/eicar.com");
    makeFile("c/Work/C:\\DOS/NOPAUSE");
    makeFile("c/Work/Docs/SUB");
    // Copied before setenv replaces the value, since the pointer from getenv may not outlive that
    // call.
    if (const char* home = std::getenv("HOME")) oldHome_ = home;
    setenv("HOME", host("c/Work").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a HOME left on this tree would reach later
    // tests. One that was unset is unset again, not made empty.
    if (oldHome_) setenv("HOME", oldHome_->c_str(), 1);
    else unsetenv("HOME");
    DosTree::TearDown();
  }

  std::optional<std::string> oldHome_;
};

struct ArgumentCase {
  const char* name;
  std::string argument;
  // True when the argument before it ended in a switch awaiting a file. "Downloads/eicar.com" is a
  // host path when this is false and stays DOS when true.
  bool afterFileSwitch;
  std::optional<std::string> host;  // nullopt: read as DOS
};

TEST_F(Arguments, AHostPathIsReadOnlyWhereTheDosReadingIsRefused) {
  const std::string home = host("c/Work");
  // Plain relative and absolute paths must exist to count as host paths, but "./gone" and "~/gone"
  // count without existing. "./SUB" stays DOS because SUB is a known switch.
  const ArgumentCase kCases[] = {
      {"a DOS path with a switch, though the host has that path", "C:\\DOS/NOPAUSE", false, std::nullopt},
      {"a switch alone", "/SUB", false, std::nullopt},
      {"switches run together", "/sub/A", false, std::nullopt},
      {"a DOS target", "C:\\WORK", false, std::nullopt},
      {"a file named like a switch: the DOS reading wins", "Docs/SUB", false, std::nullopt},
      {"\".\" with a switch", "./SUB", false, std::nullopt},
      {"a relative host path", "Downloads/eicar.com", false, "Downloads/eicar.com"},
      {"a relative path that is not there", "Downloads/gone.com", false, std::nullopt},
      {"an absolute host path", home + "/Downloads", false, home + "/Downloads"},
      {"an absolute path that is not there", "/no/such/place", false, std::nullopt},
      {"from the current directory", "./Docs/SUB", false, "./Docs/SUB"},
      {"from the current directory, not there", "./gone", false, "./gone"},
      {"from the parent", "../Work/Downloads", false, "../Work/Downloads"},
      {"the home, quoted at the prompt", "~", false, home},
      {"below the home", "~/Downloads/eicar.com", false, home + "/Downloads/eicar.com"},
      {"below the home, not there", "~/gone", false, home + "/gone"},
      {"a user the host does not know", "~zv-nobody-here/x", false, std::nullopt},
      {"a DOS name starting with a tilde", "~1.TMP", false, std::nullopt},
      {"the file after /REPORT", "Downloads/eicar.com", true, std::nullopt},
      {"the file after /REPORT, from the home", "~/scan.rpt", true, std::nullopt},
  };
  for (const ArgumentCase& c : kCases) {
    std::string hostPath;
    const bool isHost = HostArgument(c.argument, c.afterFileSwitch, ScanSwitches(), hostPath);
    EXPECT_EQ(isHost, c.host.has_value()) << c.name;
    if (isHost && c.host) {
      EXPECT_EQ(hostPath, *c.host) << c.name;
    }
  }
}

TEST_F(Arguments, HostTargetsLeaveTheRestOfTheTailAsItWas) {
  // a4 ends in /REPORT, so a5 stays in the tail with its tilde unexpanded; a6 comes after that
  // file and is a host target again. a7 holds a blank and is quoted to remain one word.
  char a0[] = "SCAN.EXE", a1[] = "Downloads/eicar.com", a2[] = "/SUB", a3[] = "C:\\DOS/NOPAUSE", a4[] = "/A/REPORT",
       a5[] = "~/x.rpt", a6[] = "~/Downloads", a7[] = "C:\\MY DOCS";
  char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a7};
  const ProgramArguments read = ReadArguments(8, argv, ScanSwitches());
  EXPECT_EQ(read.Tail, "/SUB C:\\DOS/NOPAUSE /A/REPORT ~/x.rpt \"C:\\MY DOCS\"");
  EXPECT_EQ(read.HostTargets, (std::vector<std::string>{"Downloads/eicar.com", host("c/Work") + "/Downloads"}));
}

// The switch tables differ: /GENERIC is the remover's alone, so "x/GENERIC"
// is a DOS tail for CLEAN.EXE and a host path for the scanner.
TEST_F(Arguments, EachProgramReadsWithItsOwnSwitches) {
  std::filesystem::create_directories(root_ / "c/Work/x");
  // The file must exist, or the scanner too would read the argument as DOS.
  makeFile("c/Work/x/GENERIC");
  std::string hostPath;
  EXPECT_FALSE(HostArgument("x/GENERIC", false, CleanSwitches(), hostPath));
  EXPECT_TRUE(HostArgument("x/GENERIC", false, ScanSwitches(), hostPath));
}

}  // namespace
