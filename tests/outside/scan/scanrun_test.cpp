// SCAN.EXE on a terminal of its own, as the shell's run window starts it:
// the progress line and the count that runs ahead of the scan.
#include "outside/scan/scanrun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/reset.h"
#include "dos/drives.h"
#include "dos/pty.h"
#include "outside/tail/switches.h"
#include "outside/walk/count.h"
#include "outside/walk/progress.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

class ScanOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    root_ = fs::temp_directory_path() / ("zorvalink-scanrun-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "c/WORK");
    environment_.set("ZORVALIN_DRIVES", "C=" + host("c"));
    environment_.set("ZORVALIN_DATABASES", ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB");
    environment_.set("ZORVALIN_QUARANTINE", host("c/WORK/QUARANT"));
    environment_.set("ZORVALIN_CLAMD", "");
    environment_.set("XDG_CACHE_HOME", host("cache"));
  }
  void TearDown() override {
    fs::remove_all(root_);
    ResetShell();
  }

  std::string host(const std::string& relative) const { return (root_ / relative).string(); }
  void file(const std::string& relative, size_t size, char fill = 'x') const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << std::string(size, fill);
  }

  // What the scan writes to its terminal, control bytes and all.
  std::string scanOnTerminal(const std::vector<std::string>& tail) const {
    std::string output;
    PtyIo io;
    io.Output = [&](std::string_view bytes) { output.append(bytes); };
    std::vector<std::string> argv{"SCAN.EXE"};
    argv.insert(argv.end(), tail.begin(), tail.end());
    const ChildRun run = RunOnPty(ZORVALINK_OUTSIDE_DIR "/SCAN.EXE", argv, io);
    EXPECT_EQ(run.StartResult, 0);
    return output;
  }

  fs::path root_;
  ScopedEnvironment environment_;
};

// A tree of every kind the walk meets: program files by name and by
// contents, data, a link to a file and one to a directory, a FIFO, a
// subdirectory, and the quarantine, never entered.
TEST_F(ScanOnTerminal, TheCountAgreesWithTheFilesScanned) {
  file("c/WORK/GAME.COM", 300000);
  file("c/WORK/NOTES.TXT", 200000);
  file("c/WORK/PHOTO.JPG", 100000);
  file("c/WORK/SUB/TOOL.EXE", 700000);
  file("c/WORK/SUB/RUN.SH", 0);
  std::ofstream(host("c/WORK/SUB/RUN.SH")) << "#!/bin/sh\necho hello\n";
  file("c/WORK/SUB/DEEP/LIB.SYS", 50000);
  file("c/WORK/QUARANT/OLD.COM", 400000);
  fs::create_symlink(host("c/WORK/GAME.COM"), host("c/WORK/SUB/ALSO.COM"));
  fs::create_directory_symlink(host("c/WORK"), host("c/WORK/SUB/LOOP"));
  ASSERT_EQ(mkfifo(host("c/WORK/PIPE.COM").c_str(), 0644), 0);
  std::string problem;
  ASSERT_TRUE(LoadDriveMap("SCAN.EXE", "C=" + host("c"), problem)) << problem;
  const std::vector<std::string> kTails[] = {
      {"C:\\WORK", "/SUB"}, {"C:\\WORK", "/SUB/A"}, {"C:\\WORK", "/E", "JPG"}, {"C:\\WORK"}};
  for (std::vector<std::string> arguments : kTails) {
    arguments.push_back("/NOMEM/FAST");
    std::string tailText;
    for (const std::string& argument : arguments) tailText += argument + " ";
    CommandTail tail;
    ASSERT_TRUE(ParseCommandTail(tailText, ScanSwitches(), tail, problem)) << problem;
    const std::optional<TreeTotals> counted =
        CountTargets(ResolveTargets(tail.Targets), {HasSwitch(tail, "SUB"), SelectionFrom(tail), host("c/WORK/QUARANT"), {}},
                     CountLimits{});
    ASSERT_TRUE(counted) << tailText;
    const std::string summary = "Files scanned:         " + std::to_string(counted->Files) + " (" +
                                Megabytes(counted->Bytes) + ")";
    const ProgramResult r = RunProgram(ZORVALINK_OUTSIDE_DIR "/SCAN.EXE", arguments);
    EXPECT_NE(r.Output.find(summary), std::string::npos) << tailText << ": " << summary << "\n" << r.Output;
  }
}

TEST_F(ScanOnTerminal, FastShowsNoProgressLine) {
  file("c/WORK/GAME.COM", 1000);
  EXPECT_NE(scanOnTerminal({"C:\\WORK", "/NOMEM"}).find("\rScanning C:\\WORK  "), std::string::npos);
  const std::string fast = scanOnTerminal({"C:\\WORK", "/NOMEM/FAST"});
  EXPECT_EQ(fast.find("Scanning"), std::string::npos) << fast;
  EXPECT_NE(fast.find("No viruses were found."), std::string::npos) << fast;
}

// The first line comes before the count is known; the scan lasts long
// enough for a later one to tell the share of a known total.
TEST_F(ScanOnTerminal, TheLineTellsTheShareOnceCounted) {
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) file("c/WORK/D" + std::to_string(i / 100) + "/F" + std::to_string(i) + ".COM", 4000);
  const std::string output = scanOnTerminal({"C:\\WORK", "/NOMEM/SUB"});
  EXPECT_NE(output.find("% "), std::string::npos) << output.substr(0, 2000);
  EXPECT_NE(output.find(" of 3,000 files, "), std::string::npos) << output.substr(0, 2000);
  // Cleared before the summary, which stays as it was.
  EXPECT_NE(output.find("Files scanned:         3000 ("), std::string::npos) << output;
}

}  // namespace
