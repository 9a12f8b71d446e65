/*
 * Writes and reads setup files in a temporary DOS-like directory tree and checks the results
 * through the host's file system. DOS paths find files whatever their case, while a new file takes
 * the case it was given. A failed read or write must leave what was there before: the caller's
 * record in one case, the old file in the other.
 */
#include "setup/setupfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "screen/headless.h"
#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

using SetupFile = DosTree;

// Files may grow to 100 bytes only: the write fails as on a full disk.
void writeOnAFullDisk(const char* path) {
  // By default this signal ends the process when the limit is passed. Ignored, it lets the write
  // return an error that WriteSetupFile can handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small{};
  small.rlim_cur = small.rlim_max = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  WriteSetupFile(path);
}

TEST_F(SetupFile, WritesExactlyTheRecordAndReadsItBack) {
  SetDefaultSetup();
  CurrentSetup.ScanTarget = kTargetPath;
  WriteSetupFile("C:\\WORK\\MY.DTP");
  EXPECT_EQ(std::filesystem::file_size(host("c/Work/MY.DTP")), kSetupRecordSize) << "created in the case given";
  SetupRecord back{};
  EXPECT_EQ(ReadSetupFile("c:\\work\\my.dtp", back), SetupFileRead::Read);
  EXPECT_EQ(back.ScanTarget, kTargetPath);
  EXPECT_EQ(ReadSetupFile("C:\\WORK\\NONE.DTP", back), SetupFileRead::CannotOpen);
  // One byte short of the 338 a record needs.
  makeFile("c/Work/SHORT.DTP", std::string(337, 'x'));
  EXPECT_EQ(ReadSetupFile("C:\\WORK\\SHORT.DTP", back), SetupFileRead::TooShort);
  EXPECT_EQ(back.ScanTarget, kTargetPath) << "a short file changes nothing";
}

TEST_F(SetupFile, AnExistingFileIsReplacedUnderItsOwnName) {
  makeFile("c/Work/setup.dtp", "old");
  SetDefaultSetup();
  WriteSetupFile("C:\\WORK\\SETUP.DTP");
  EXPECT_EQ(std::filesystem::file_size(host("c/Work/setup.dtp")), kSetupRecordSize);
  // On a host that ignores case both names exist but are one file. Only a second, separate file is
  // a failure.
  EXPECT_FALSE(std::filesystem::exists(host("c/Work/SETUP.DTP")) &&
               !std::filesystem::equivalent(host("c/Work/SETUP.DTP"), host("c/Work/setup.dtp")));
}

TEST_F(SetupFile, AWriteThatFailsHalfWayKeepsTheOldFile) {
  const std::string old(kSetupRecordSize, 'o');
  makeFile("c/Work/ZORVALIN.DTP", old);
  UseHeadlessScreen();
  PushKey(13);
  SetDefaultSetup();
  // The limit holds for the whole process and its hard part cannot normally be raised again, so
  // the write runs in the child process of EXPECT_EXIT.
  EXPECT_EXIT(writeOnAFullDisk("C:\\WORK\\ZORVALIN.DTP"), ::testing::ExitedWithCode(kExitFatal), "");
  // Read in the parent, whose file size limit is unchanged.
  EXPECT_EQ(FileText(host("c/Work/ZORVALIN.DTP")), old);
  for (const auto& entry : std::filesystem::directory_iterator(host("c/Work")))
    EXPECT_EQ(entry.path().filename(), "ZORVALIN.DTP") << "no temporary file is left behind";
}

}  // namespace
