/*
 * Checks the order and content of the events a directory walk reports to its visitor. The tests
 * build a tree with files, links and a FIFO, record the callbacks as text lines, and compare whole
 * sequences, so a missing, extra or misplaced event fails. The last test uses the system's own
 * /proc and /sys instead of a built tree.
 */
#include "outside/walk/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/dos_tree.h"

namespace {

class Walk : public DosTree {
 protected:
  // Every event of a walk of C:\WORK, as "D dir", "F path size",
  // "P path: problem" and "N path: note" lines.
  std::vector<std::string> walk(bool subdirectories) {
    std::vector<std::string> seen;
    // LeaveOut is not set, so no directory is held back; a visitor may leave out callbacks it has
    // no use for.
    WalkVisitor visitor;
    visitor.Directory = [&](const std::string& dir) { seen.push_back("D " + dir); };
    visitor.File = [&](const WalkFile& f) {
      seen.push_back("F " + f.DosPath + " " + std::to_string(f.Size) + (f.Executable ? " x" : ""));
    };
    visitor.Problem = [&](const std::string& path, const std::string& problem) {
      seen.push_back("P " + path + ": " + problem);
    };
    visitor.Note = [&](const std::string& path, const std::string& note) { seen.push_back("N " + path + ": " + note); };
    WalkTarget(host("c/Work"), "C:\\WORK", subdirectories, visitor);
    return seen;
  }
};

TEST_F(Walk, GivesFilesInNameOrderThenSubdirectories) {
  std::filesystem::create_directories(root_ / "c/Work/Sub/Deeper");
  makeFile("c/Work/b.com", "bb");
  makeFile("c/Work/A.TXT", "a");
  makeFile("c/Work/Sub/inner.exe", "iii");
  makeFile("c/Work/Sub/Deeper/last.sys", "llll");
  // The execute bit is what adds the " x" to B.COM in the expected lines.
  chmod(host("c/Work/b.com").c_str(), 0755);
  // Without subdirectories, SUB is not even announced by a "D" line.
  EXPECT_EQ(walk(false), (std::vector<std::string>{"D C:\\WORK", "F C:\\WORK\\A.TXT 1", "F C:\\WORK\\B.COM 2 x"}));
  EXPECT_EQ(walk(true), (std::vector<std::string>{"D C:\\WORK", "F C:\\WORK\\A.TXT 1", "F C:\\WORK\\B.COM 2 x",
                                                  "D C:\\WORK\\SUB", "F C:\\WORK\\SUB\\INNER.EXE 3",
                                                  "D C:\\WORK\\SUB\\DEEPER",
                                                  "F C:\\WORK\\SUB\\DEEPER\\LAST.SYS 4"}));
}

// The FIFO and the link to a directory are passed over without any event. A link to a file is
// given as a file under its own name, with the size of its target: 1 byte for TOFILE.COM. A link
// to nothing gives a note in its place in the name order, not a problem.
TEST_F(Walk, NeverOpensSpecialFilesNorFollowsLinksToDirectories) {
  std::filesystem::create_directories(root_ / "c/Work/Sub");
  makeFile("c/Work/real.com", "r");
  ASSERT_EQ(mkfifo(host("c/Work/pipe.com").c_str(), 0644), 0);
  // This link points back to the directory above it, so following it would lead the walk round in
  // a circle.
  std::filesystem::create_directory_symlink(root_ / "c/Work", root_ / "c/Work/Sub/loop");
  std::filesystem::create_symlink(root_ / "c/Work/real.com", root_ / "c/Work/tofile.com");
  std::filesystem::create_symlink(root_ / "c/Work/gone", root_ / "c/Work/dangling.com");
  // A FIFO opened for reading would block the walk for good; finishing at
  // all is part of what this shows.
  EXPECT_EQ(walk(true), (std::vector<std::string>{
                            "D C:\\WORK", "N C:\\WORK\\DANGLING.COM: is a symbolic link to nothing",
                            "F C:\\WORK\\REAL.COM 1", "F C:\\WORK\\TOFILE.COM 1", "D C:\\WORK\\SUB"}));
}

TEST_F(Walk, ATargetThatIsAFileOrMissingOrUnreadable) {
  makeFile("c/Work/one.exe", "12345");
  std::vector<std::string> seen;
  WalkVisitor visitor;
  visitor.File = [&](const WalkFile& f) { seen.push_back("F " + f.DosPath + " " + f.DosName); };
  visitor.Problem = [&](const std::string& path, const std::string& problem) {
    seen.push_back("P " + path + ": " + problem);
  };
  // A target that is itself a file is given directly, with the last part of its path as DosName.
  WalkTarget(host("c/Work/one.exe"), "C:\\WORK\\ONE.EXE", true, visitor);
  WalkTarget(host("c/Work/none"), "C:\\WORK\\NONE", true, visitor);
  EXPECT_EQ(seen, (std::vector<std::string>{"F C:\\WORK\\ONE.EXE ONE.EXE", "P C:\\WORK\\NONE: does not exist"}));
}

TEST(PseudoFileSystems, AreKnownByTheirMounts) {
  EXPECT_TRUE(OnPseudoFileSystem("/proc"));
  EXPECT_TRUE(OnPseudoFileSystem("/proc/self"));
  EXPECT_TRUE(OnPseudoFileSystem("/sys"));
  EXPECT_FALSE(OnPseudoFileSystem(std::filesystem::temp_directory_path().string()));
  bool called = false;
  WalkVisitor visitor;
  visitor.File = [&](const WalkFile&) { called = true; };
  // Whether the walk reports a problem here is left open; the test asks only that no file under
  // /proc is handed out.
  visitor.Problem = [&](const std::string&, const std::string&) {};
  WalkTarget("/proc", "C:\\PROC", true, visitor);
  EXPECT_FALSE(called);
}

}  // namespace
