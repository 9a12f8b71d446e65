/*
 * Exercises reading and replacing whole files, by DOS name through the tree's drive map and by
 * host path. A replacement is written to a new file beside the target, whose name carries
 * kReplacementMark, and then takes the target's place, so readers see the old bytes or the new
 * ones. The later tests use child processes to interrupt that sequence, run it side by side or
 * deny it room. RemoveLeftReplacements clears what a killed writer left behind, and must spare the
 * files that running writers hold locked.
 */
#include "dos/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <cstdint>

#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

using Files = DosTree;

constexpr char kWork[] = "C:\\WORK\\";
constexpr char kSetup[] = "C:\\WORK\\SETUP.DTP";

// The names in the directory that carry the mark of a new file.
std::vector<std::string> newFilesIn(const std::string& dir) {
  // Takes a host path, unlike the functions under test, and finds the mark anywhere in a name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(kReplacementMark) != std::string::npos) names.push_back(name);
  }
  return names;
}

// Runs `body` in a child process; its exit status, or 128 + the signal.
template <typename Body>
int inChild(Body body) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and buffered output inherited from the parent, which would
  // otherwise run or appear twice.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(Files, OnlyRegularFilesAreRead) {
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that does not
  // guard against this would hang the test here.
  ASSERT_EQ(mkfifo(host("c/Work/PIPE.CFG").c_str(), 0600), 0);
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile("C:\\WORK\\PIPE.CFG", bytes)) << "a FIFO with no writer neither hangs nor reads";
  EXPECT_FALSE(ReadWholeFile("C:\\TOOLS", bytes)) << "a directory";
  EXPECT_FALSE(ReadWholeFile("C:\\WORK\\NONE", bytes));
  makeFile("c/Work/REAL.CFG", "abc");
  ASSERT_TRUE(ReadWholeFile("C:\\WORK\\REAL.CFG", bytes));
  EXPECT_EQ(bytes, "abc");
}

struct ReadCase {
  const char* name;
  // Bytes in the file, the most that may be read, and the bytes expected back.
  size_t size, limit, want;
};

const ReadCase kReads[] = {
    {"empty", 0, SIZE_MAX, 0},
    {"one byte", 1, SIZE_MAX, 1},
    {"a large file whole", 300000, SIZE_MAX, 300000},
    {"the start of a file", 300000, 21, 21},
    {"a limit past the end", 20, 21, 20},
};

TEST_F(Files, ReadsAsMuchAsThereIsUpToTheLimit) {
  for (const ReadCase& c : kReads) {
    std::string bytes(c.size, ' ');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    makeFile("c/Work/READ.TXT", bytes);
    // The old content must be replaced, not added to, and that includes the empty file.
    std::string read = "old";
    ASSERT_TRUE(ReadFileStart("C:\\WORK\\READ.TXT", c.limit, read)) << c.name;
    EXPECT_EQ(read, bytes.substr(0, c.want)) << c.name;
  }
}

// A file named by its host path is read whole up to a limit, and only when
// it is a regular file reached without a link.
struct HostReadCase {
  const char* name;
  const char* path;  // in the tree
  size_t limit;
  HostFileResult want;
  const char* bytes;
};

// The limit is inclusive: ten bytes pass with 10 and are TooLarge with 9. Unlike ReadFileStart,
// which returns the first part, this reader refuses a file that does not fit.
const HostReadCase kHostReads[] = {
    {"a file within the limit", "c/Work/TEN.TXT", 10, HostFileResult::Read, "0123456789"},
    {"a file past the limit", "c/Work/TEN.TXT", 9, HostFileResult::TooLarge, nullptr},
    {"no such file", "c/Work/NONE.TXT", 10, HostFileResult::Missing, nullptr},
    {"a link to the file", "c/Work/LINK.TXT", 10, HostFileResult::CannotOpen, nullptr},
    {"a FIFO with no writer", "c/Work/PIPE.TXT", 10, HostFileResult::NotRegular, nullptr},
    {"a directory", "c/Tools", 10, HostFileResult::NotRegular, nullptr},
};

TEST_F(Files, HostFilesAreReadWholeUpToALimitAndOnlyWhenRegular) {
  makeFile("c/Work/TEN.TXT", "0123456789");
  // An unusual permission, so that the reported value must come from the file itself.
  chmod(host("c/Work/TEN.TXT").c_str(), 0640);
  std::filesystem::create_symlink("TEN.TXT", host("c/Work/LINK.TXT"));
  ASSERT_EQ(mkfifo(host("c/Work/PIPE.TXT").c_str(), 0600), 0);
  for (const HostReadCase& c : kHostReads) {
    std::string bytes;
    const HostFileRead read = ReadHostFile(host(c.path), c.limit, bytes);
    EXPECT_EQ(read.Result, c.want) << c.name;
    if (c.bytes) {
      EXPECT_EQ(bytes, c.bytes) << c.name;
      EXPECT_EQ(read.Permissions, 0640u) << c.name;
    }
  }
  std::string bytes;
  EXPECT_EQ(ReadHostFile(host("c/Work/LINK.TXT"), 10, bytes).Error, ELOOP) << "says why it was not opened";
}

// Such a file says it is empty and yet has text.
TEST_F(Files, AFileThatDoesNotKnowItsSizeIsReadWhole) {
  std::string problem;
  // Files under /proc report a size of 0 and make their text while being read, so the reader has
  // to go on until the end of the file and cannot rely on the size.
  ASSERT_TRUE(LoadDriveMap("Zorvalink", "C=" + host("c") + ";P=/proc/self", problem)) << problem;
  std::string maps;
  ASSERT_TRUE(ReadWholeFile("P:\\SMAPS", maps));
  EXPECT_GT(maps.size(), 4096u) << "more than a first read takes";
  EXPECT_EQ(maps.back(), '\n');
  EXPECT_NE(maps.find("Rss:"), std::string::npos);
}

TEST_F(Files, AReadOnlyFileIsNotReplaced) {
  makeFile("c/Work/SETUP.DTP", "old");
  chmod(host("c/Work/SETUP.DTP").c_str(), 0444);
  // Replacing a name needs write permission on the directory only, so the file's own read-only
  // mode has to be checked for the save to fail.
  EXPECT_FALSE(ReplaceWholeFile("C:\\WORK\\SETUP.DTP", "new"));
  EXPECT_EQ(FileText(host("c/Work/SETUP.DTP")), "old");
  EXPECT_EQ(std::filesystem::status(host("c/Work/SETUP.DTP")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

TEST_F(Files, ALinkStaysALinkAndItsTargetIsReplaced) {
  makeFile("d/Data/real.dtp", "old");
  chmod(host("d/Data/real.dtp").c_str(), 0640);
  // A relative link is resolved from the directory that holds it, here c/Work. CHAIN.DTP leads to
  // LINK.DTP and that to the real file, so two links must be followed before the new file's place
  // is known.
  std::filesystem::create_symlink("../../d/Data/real.dtp", host("c/Work/LINK.DTP"));
  std::filesystem::create_symlink("LINK.DTP", host("c/Work/CHAIN.DTP"));
  ASSERT_TRUE(ReplaceWholeFile("C:\\WORK\\CHAIN.DTP", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(host("c/Work/CHAIN.DTP")));
  EXPECT_TRUE(std::filesystem::is_symlink(host("c/Work/LINK.DTP")));
  EXPECT_EQ(FileText(host("d/Data/real.dtp")), "new");
  EXPECT_EQ(std::filesystem::status(host("d/Data/real.dtp")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640))
      << "the target keeps its permission";
  for (const auto& entry : std::filesystem::directory_iterator(host("d/Data")))
    EXPECT_EQ(entry.path().filename(), "real.dtp") << "the temporary file lay beside the target";
}

TEST_F(Files, ALoopOfLinksIsNoFile) {
  std::filesystem::create_symlink("B.DTP", host("c/Work/A.DTP"));
  std::filesystem::create_symlink("A.DTP", host("c/Work/B.DTP"));
  EXPECT_FALSE(ReplaceWholeFile("C:\\WORK\\A.DTP", "new"));
}

// Two writers replacing one file while a start-up clears what was left
// behind: every read finds one writer's whole file, every save succeeds, and
// nothing new is left over.
TEST_F(Files, SideBySideWritersNeverTearTheFileNorLeaveNewFiles) {
  constexpr int kSaves = 150;
  // Equal lengths and different letters: a mixture of the two saves has the right size but matches
  // neither string.
  const std::string first(338, 'A'), second(338, 'B');
  makeFile("c/Work/SETUP.DTP", first);
  const auto writer = [](const std::string& bytes) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kSaves; ++i)
        if (!ReplaceWholeFile(kSetup, bytes)) _exit(1);
      _exit(0);
    }
    return pid;
  };
  const pid_t writers[] = {writer(first), writer(second)};
  const pid_t cleaner = fork();
  if (cleaner == 0) {
    // Runs until it is killed. If it removed the new file of a running writer, that writer's save
    // would fail and its exit status would show it.
    for (;;) RemoveLeftReplacements(kWork);
  }
  // A status of -1 marks a writer that is still running; a wait status of an ended child is not
  // negative.
  int torn = 0, statuses[2] = {-1, -1};
  while (statuses[0] < 0 || statuses[1] < 0) {
    const std::string seen = FileText(host("c/Work/SETUP.DTP"));
    if (seen != first && seen != second) ++torn;
    for (int i = 0; i < 2; ++i)
      if (statuses[i] < 0 && waitpid(writers[i], &statuses[i], WNOHANG) == 0) statuses[i] = -1;
  }
  // The cleaner may only stop once both writers have ended, or the last saves would run without
  // it.
  kill(cleaner, SIGKILL);
  waitpid(cleaner, nullptr, 0);
  EXPECT_EQ(torn, 0) << "reads that found neither file whole";
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  EXPECT_TRUE(newFilesIn(host("c/Work")).empty());
}

// A writer killed at any moment leaves the old file or the new one whole,
// and at most one new file, which the next start-up removes.
TEST_F(Files, AWriterKilledMidWayLeavesAtMostOneNewFileForTheNextStart) {
  constexpr int kKills = 6;
  // A megabyte makes each save long enough for a kill to land in the middle of it.
  const std::string old(1 << 20, 'o'), fresh(1 << 20, 'n');
  makeFile("c/Work/SETUP.DTP", old);
  for (int i = 0; i < kKills; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (;;) ReplaceWholeFile(kSetup, fresh);
    }
    // The delays are 5, 12, 19, 26, 33 and 40 milliseconds, so that the kills strike at different
    // points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * i));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_LE(newFilesIn(host("c/Work")).size(), 1U) << "kill " << i;
    const std::string seen = FileText(host("c/Work/SETUP.DTP"));
    EXPECT_TRUE(seen == old || seen == fresh) << "kill " << i << ": " << seen.size() << " bytes";
    // Clearing after each kill keeps the limit of one leftover file a statement about that kill
    // alone.
    RemoveLeftReplacements(kWork);
    EXPECT_TRUE(newFilesIn(host("c/Work")).empty()) << "kill " << i;
  }
}

// Only unlocked regular files of the new-file form are removed: one a
// running writer holds, other names, a directory and a link stay.
TEST_F(Files, OnlyNewFilesNobodyHoldsAreRemoved) {
  struct NameCase {
    const char* name;
    bool removed;
  };
  // The form is a name, the mark and six letters or digits. "abc" is too short, "abc-de" has six
  // characters but one is a hyphen, and ".zvnew-abcdef" has no name in front.
  const NameCase kCases[] = {
      {"SETUP.DTP.zvnew-a1B2c3", true},
      {"ZORVALIN.DTP.zvnew-Zz9Yy8", true},
      {"SETUP.DTP.zvnew-held01", false},  // locked below
      {"SETUP.DTP.zvnew-abc", false},
      {"SETUP.DTP.zvnew-abc-de", false},
      {".zvnew-abcdef", false},
      {"NOTES.TXT", false},
  };
  for (const NameCase& c : kCases) makeFile(std::string("c/Work/") + c.name, "kept?");
  // This directory and the link below have names of the right form, so only their kind can save
  // them.
  std::filesystem::create_directory(host("c/Work/DIR.zvnew-abcdef"));
  makeFile("c/Work/target.txt", "target");
  std::filesystem::create_symlink("target.txt", host("c/Work/LINK.DTP.zvnew-abcdef"));
  // A flock belongs to the open file, not to the process, so this lock also holds against another
  // open made by the same process.
  const int held = open(host("c/Work/SETUP.DTP.zvnew-held01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RemoveLeftReplacements(kWork);
  close(held);
  for (const NameCase& c : kCases)
    EXPECT_EQ(std::filesystem::exists(host(std::string("c/Work/") + c.name)), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(host("c/Work/DIR.zvnew-abcdef")));
  EXPECT_TRUE(std::filesystem::is_symlink(host("c/Work/LINK.DTP.zvnew-abcdef")));
  EXPECT_EQ(FileText(host("c/Work/target.txt")), "target");
}

// A file system with no room: the write fails (EFBIG under a file size
// limit, as ENOSPC would), the old file stays and no new file is left.
TEST_F(Files, AFullFileSystemKeepsTheOldFile) {
  makeFile("c/Work/SETUP.DTP", std::string(338, 'o'));
  // The size limit applies to a whole process and is therefore set in a child. The child returns 0
  // if the save failed as expected, 1 if it succeeded and 2 if no limit could be set.
  const int status = inChild([] {
    const rlimit room{100, 100};
    // Unless ignored, this signal would end the child at the limit; ignored, the write returns an
    // error that the save can handle. The limit of 100 bytes lies below the 338 being written.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &room) != 0) return 2;
    return ReplaceWholeFile(kSetup, std::string(338, 'n')) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the save should fail";
  EXPECT_EQ(FileText(host("c/Work/SETUP.DTP")), std::string(338, 'o'));
  EXPECT_TRUE(newFilesIn(host("c/Work")).empty());
}

}  // namespace
