/*
 * Runs LoadConfiguration against a small directory tree mapped as DOS drives and checks the
 * directories, colours, programs, drive list and setup it finds. The fixture builds the tree,
 * enters C:\WORK and points ZORVALIN at C:\TOOLS; each test then adds files or changes the
 * environment before loading. Results come back through the shell's globals, so a test that loads
 * several times for separate cases resets them first. The last test stands outside the fixture and
 * starts the shell through Main.
 */
#include "app/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/reset.h"
#include "app/startup.h"
#include "dialogs/help.h"
#include "dos/drives.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/scoped_environment.h"

namespace fs = std::filesystem;

namespace {

// Drive C: is a tree with C:\WORK (the current directory), C:\TOOLS and
// C:\BIN; the program's own file lies outside every drive unless a test maps
// "/" too.
class Configuration : public ::testing::Test {
 protected:
  // The tree must exist before the current directory moves into it and before drive C: is mapped
  // to it. The screen comes before the menu, list and help settings are initialised, and the
  // test's own LoadConfiguration comes last.
  void SetUp() override {
    ResetShell();
    // The process number and test name keep runs at the same time out of each other's trees.
    root_ = fs::temp_directory_path() / ("zorvalink-config-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* dir : {"c/WORK", "c/TOOLS", "c/bin", "d"}) fs::create_directories(root_ / dir);
    old_ = fs::current_path();
    fs::current_path(root_ / "c/WORK");
    mapDrives("C=" + host("c"));
    UseHeadlessScreen();
    MenuInit();
    PickListInit();
    HelpInit();
  }
  void TearDown() override {
    // Steps out of the tree before it is deleted; otherwise the process would be left in a
    // directory that no longer exists.
    fs::current_path(old_);
    fs::remove_all(root_);
    ResetShell();
  }

  void mapDrives(const std::string& map) {
    std::string problem;
    ASSERT_TRUE(LoadDriveMap("Zorvalink", map, problem)) << problem;
  }
  std::string host(const std::string& relative) const { return (root_ / relative).string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the next load reads it.
  void makeFile(const std::string& relative, const std::string& bytes = "x") const {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  fs::path root_, old_;
  // These members are built before SetUp runs and destroyed after TearDown, so their settings span
  // the whole test. PATH is unset to keep the machine's own programs out of the search.
  ScopedEnvironment zorvalin_{"ZORVALIN", "C:\\TOOLS"};
  ScopedEnvironment zqk_{"ZQK", std::nullopt};
  ScopedEnvironment path_{"PATH", std::nullopt};
};

// The rows show ZORVALIN ahead of ZQK, with ZQK used when the first is empty or lies on no mapped
// drive. In the cut row, 3 characters of "C:\" and 69 of the 80 letters make 72, and the final
// backslash comes on top.
TEST_F(Configuration, ProgramDirRulesInOrder) {
  const struct {
    const char* name;
    std::optional<std::string> zorvalin, zqk;
    const char* want;
  } cases[] = {
      {"ZORVALIN without a final backslash", "D:\\SHELL", "C:\\OTHER", "D:\\SHELL\\"},
      {"ZORVALIN at a root", "C:\\", std::nullopt, "C:\\"},
      {"empty ZORVALIN gives way to ZQK", "", "C:\\QK", "C:\\QK\\"},
      {"ZORVALIN as a host path", host("c/TOOLS"), std::nullopt, "C:\\TOOLS\\"},
      {"a host path outside every drive gives way", "/nowhere", "C:\\QK", "C:\\QK\\"},
      {"cut to 72", "C:\\" + std::string(80, 'A'), std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    // Overrides the fixture's two variables for one row only.
    ScopedEnvironment zorvalin("ZORVALIN", c.zorvalin), zqk("ZQK", c.zqk);
    ResetShellState();
    LoadConfiguration();
    // A null want marks the row whose long result is built below.
    if (c.want) {
      EXPECT_EQ(ProgramDir, c.want) << c.name;
    } else {
      EXPECT_EQ(ProgramDir, "C:\\" + std::string(69, 'A') + "\\") << c.name;
    }
    EXPECT_EQ(WorkDir, ProgramDir) << c.name << ": the work directory follows";
  }
}

// Mapping C: to "/" puts the test program itself on a drive, so its directory can be expressed as
// a DOS path.
TEST_F(Configuration, ProgramDirFromTheRunningProgram) {
  mapDrives("C=/");
  ScopedEnvironment zorvalin("ZORVALIN", std::nullopt);
  char self[4096] = {};
  // readlink adds no terminator; the zero-filled buffer and the one byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const fs::path dir = fs::path(self).parent_path();
  std::string want = "C:";
  // Turns the host path into the expected DOS form, part by part: /opt/x/bin becomes C:\OPT\X\BIN.
  for (const auto& part : dir.relative_path()) {
    std::string name = part.string();
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    want += "\\" + name;
  }
  LoadConfiguration();
  EXPECT_EQ(ProgramDir, want + "\\");

  // The program's own directory as the current one beats ZORVALIN.
  ScopedEnvironment set("ZORVALIN", "C:\\ELSEWHERE");
  fs::current_path(dir);
  ResetShellState();
  LoadConfiguration();
  EXPECT_EQ(ProgramDir, want + "\\");
}

// Entry i holds i % 16, so a value read shows which entry it came from: AlertBack expects 20 % 16
// = 4. The other file, in the program directory, holds 14 throughout and must be ignored. The
// bytes after the last entry do no harm.
TEST_F(Configuration, ColourFileFromTheCurrentDirectoryOnly) {
  std::string colours(kColourEntries, '\0');
  for (int i = 0; i < kColourEntries; ++i) colours[i] = static_cast<char>(i % 16);
  makeFile("c/WORK/ZORVALIN.CFG", colours + "extra");
  makeFile("c/TOOLS/ZORVALIN.CFG", std::string(kColourEntries, '\x0E'));
  LoadConfiguration();
  EXPECT_EQ(Colour(MenuFore), 2);
  EXPECT_EQ(Colour(AlertBack), 20 % 16);
  EXPECT_EQ(MenuSettings.Box.BorderFg, Colour(WindowBorderFore)) << "copied into the menu engine";
  EXPECT_EQ(MenuSettings.Box.BoxStyle, 6);
  EXPECT_EQ(PickListSettings.Box.HighlightBg, Colour(SelectBack));
  EXPECT_FALSE(PickListSettings.ToggleAllowed);
  EXPECT_EQ(PickListSettings.LeftMark, ' ');
  EXPECT_EQ(HelpColours.LinkBg, Colour(HelpLinkBack));
}

// Twenty bytes are too few, and none of them may be taken: MessageFore stays 15 instead of
// becoming 5.
TEST_F(Configuration, ShortColourFileLeavesTheDefaults) {
  makeFile("c/WORK/ZORVALIN.CFG", std::string(20, '\x05'));
  ColourScreen = false;
  LoadConfiguration();
  EXPECT_EQ(Colour(MessageFore), 15) << "the monochrome default";
}

// Empty, relative and unmapped PATH entries are passed over. SCAN.EXE lies in both C:\BIN and
// C:\TOOLS, and C:\BIN wins because it comes first in PATH.
TEST_F(Configuration, OutsideProgramsAlongThePath) {
  makeFile("c/TOOLS/SCAN.EXE");  // the program directory alone does not count
  makeFile("c/WORK/clean.exe");
  makeFile("c/bin/scan.exe");
  makeFile("c/bin/VIRLIST.TXT");
  fs::create_directories(root_ / "c/bin/VSUM.EXE");  // a directory is not a program
  ScopedEnvironment path("PATH", "::relative:/nowhere:" + host("c/bin") + ":" + host("c/TOOLS"));
  LoadConfiguration();
  EXPECT_EQ(CleanProgram, "C:\\WORK\\CLEAN.EXE") << "the current directory first, in capitals";
  EXPECT_EQ(ScanProgram, "C:\\BIN\\SCAN.EXE") << "then PATH in order";
  EXPECT_EQ(VsumProgram, "");
  EXPECT_EQ(NetScanProgram, "");
  EXPECT_TRUE(VirusListFound);
}

// With PATH unset by the fixture only the current directory is left to search, and SCAN.EXE is not
// there.
TEST_F(Configuration, ScanProgramOnlyInTheProgramDirectoryIsNotFound) {
  makeFile("c/TOOLS/SCAN.EXE");
  LoadConfiguration();
  EXPECT_EQ(ScanProgram, "");
  EXPECT_FALSE(VirusListFound);
}

// The work directory follows ZORVALIN to C:\TOOLS, where the files are looked up without regard to
// case.
TEST_F(Configuration, ReportFlagsAndDefaultName) {
  makeFile("c/TOOLS/VIRUSCAN.RPT");
  makeFile("c/TOOLS/zorvalin.vir");
  LoadConfiguration();
  EXPECT_TRUE(ScanReportExists);
  EXPECT_FALSE(CleanReportExists);
  EXPECT_TRUE(VirusIndexExists);
  EXPECT_EQ(DefaultSetupName, "SETUP");
}

// Stands in for the system's own test of whether a device is removable.
bool removable(std::string_view source) { return source == "/dev/sdb1"; }
// The mount source is a lambda without captures, so it reaches the test's text through this
// pointer.
std::string* gMountText = nullptr;

// Each drive takes the type of the mount its directory lies on: A: is on the removable /dev/sdb1,
// C: falls under the root mount and F: is on nfs. G: names a missing directory and is left out,
// which makes 3. ScanDrives counts from 0, so index 2 is the third drive.
TEST_F(Configuration, DriveListWithRemovableFixedAndNetworkDrives) {
  std::string mounts = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + host("d") + " vfat rw 0 0\nsrv:/x " + host("c/bin") +
                       " nfs rw 0 0\n";
  gMountText = &mounts;
  SetMountInfoSource(MountInfoSource{[] { return *gMountText; }, removable});
  mapDrives("A=" + host("d") + ";C=" + host("c") + ";F=" + host("c/bin") + ";G=" + host("missing"));
  LoadConfiguration();
  EXPECT_EQ(DriveCount, 3);
  EXPECT_EQ(DriveList[0], "A: (FD)");
  EXPECT_EQ(DriveList[1], "C: (HD)");
  EXPECT_EQ(DriveList[2], "F: (ND)") << "the default selection, element 3, names this drive";
  EXPECT_EQ(CurrentSetup.ScanDrives[2], 1);
}

// Three loads of the same setup file name: without ZORVALIN.DAT the stored external-file option is
// switched off, with it the option holds, and a file cut to 337 bytes is dropped whole instead of
// being read in part.
TEST_F(Configuration, AutomaticSetup) {
  SetupRecord saved{};
  SetDefaultSetup(saved);
  saved.ScanTarget = kTargetPath;
  saved.UseExternalScanFile = 1;
  const auto bytes = SetupBytes(saved);
  const std::string whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  makeFile("c/TOOLS/ZORVALIN.DTP", whole + "longer files read the same");
  LoadConfiguration();
  EXPECT_EQ(CurrentSetup.ScanTarget, kTargetPath);
  EXPECT_EQ(CurrentSetup.UseExternalScanFile, 0) << "no ZORVALIN.DAT beside the program";

  makeFile("c/TOOLS/ZORVALIN.DAT");
  LoadConfiguration();
  EXPECT_EQ(CurrentSetup.UseExternalScanFile, 1);

  makeFile("c/TOOLS/ZORVALIN.DTP", whole.substr(0, 337));
  LoadConfiguration();
  EXPECT_EQ(CurrentSetup.ScanTarget, kTargetDrives) << "a short file gives the defaults";
}

TEST_F(Configuration, BatchSetup) {
  SetupRecord saved{};
  SetDefaultSetup(saved);
  saved.BeepOnVirus = 1;
  const auto bytes = SetupBytes(saved);
  makeFile("c/TOOLS/WEEKLY.DTP", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  BatchMode = true;
  BatchSetupName = "weekly.DTP";
  LoadConfiguration();
  EXPECT_EQ(CurrentSetup.BeepOnVirus, 1) << "found without regard to case";
}

// A missing or short file ends with the batch setup code, while a name that exists but cannot be
// opened as a file ends with the fatal code.
TEST_F(Configuration, BatchSetupFailures) {
  makeFile("c/TOOLS/SHORT.DTP", std::string(100, 'x'));
  fs::create_directories(root_ / "c/TOOLS/LOCKED.DTP");  // there, but no file to open
  const struct {
    const char* name;
    int code;
  } cases[] = {{"NONE.DTP", kExitBatchSetupFailure}, {"SHORT.DTP", kExitBatchSetupFailure}, {"LOCKED.DTP", kExitFatal}};
  for (const auto& c : cases) {
    BatchMode = true;
    BatchSetupName = c.name;
    // The key is queued before EXPECT_EXIT because the load runs in a child process, which can
    // take only what is waiting when it starts. The exit ends that child and the loop goes on.
    PushKey(13);
    EXPECT_EXIT(LoadConfiguration(), ::testing::ExitedWithCode(c.code), "") << c.name;
  }
}

// One bad entry refuses the whole map, although C=/ is good, and the message quotes the entry at
// fault.
TEST(StartWithABadDriveMap, EndsBeforeAnythingIsDrawn) {
  ScopedEnvironment map("ZORVALIN_DRIVES", "C=/;D=relative");
  char name[] = "zorvalink";
  char* argv[] = {name, nullptr};
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int code = Main(1, argv);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // No fixture cleans up here, so the drive map is reset by hand.
  ResetDriveMap();
  EXPECT_EQ(code, kExitCannotStart);
  EXPECT_NE(err.find("\"D=relative\""), std::string::npos) << err;
  EXPECT_EQ(out, "") << "not even the title lines";
}

}  // namespace
