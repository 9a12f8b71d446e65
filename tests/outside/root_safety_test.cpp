// The outside programs run by root over a directory an unprivileged user
// owns: what the user plants there (a link, a second name, a swapped
// parent, a forged record) must never make root move, create or replace a
// file outside it. Every case has one shape: the user prepares the tree,
// root runs a program, and then root's own files are as they were, the
// user's file is where it belongs, and the run says so with its status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/infected_files.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Laid out under one temporary root:
//   user/      owned by nobody: drive C:, the tree root cleans
//   secret/    root's own files, 0700: nothing may move, appear or change
//   quarantine root's quarantine, 0700
class RootOverUser : public ::testing::Test {
 public:
  void SetUp() override {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run the programs over another user's files";
    root_ = fs::temp_directory_path() / ("zorvalink-root-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "secret");
    fs::create_directories(root_ / "quarantine");
    fs::permissions(root_ / "secret", fs::perms::owner_all);
    fs::permissions(root_ / "quarantine", fs::perms::owner_all);
    // nobody must reach its own directory through the root.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
    fs::create_directories(root_ / "user");
    ASSERT_EQ(chown(host("user").c_str(), kNobody, kNobody), 0);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  std::string host(const std::string& relative) const { return (root_ / relative).string(); }

  // Runs a shell command as nobody, in the user's directory.
  void asUser(const std::string& command) const {
    const ProgramResult r = RunProgram("/bin/sh", {"-c", command}, {"PATH=/usr/bin:/bin"}, host("user"), kNobody);
    ASSERT_EQ(r.Status, 0) << command << "\n" << r.Output;
  }
  // A file of the user's holding a test virus, owned by the user.
  void userInfected(const std::string& relative, const std::string& virus = "Eicar") const {
    const fs::path path = root_ / "user" / relative;
    asUser("mkdir -p '" + path.parent_path().string() + "'");
    WriteInfected(path.parent_path().string(), path.filename().string(), virus);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  // A file of root's in secret/ holding a test virus (as a log may), 0600.
  void rootFile(const std::string& name, const std::string& virus = "Eicar") const {
    WriteInfected(host("secret"), name, virus);
    fs::permissions(root_ / "secret" / name, fs::perms::owner_read | fs::perms::owner_write);
  }

  // Root runs an outside program with drive C: on the user's directory.
  ProgramResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> environment = {"ZORVALIN_DRIVES=C=" + host("user"),
                                            "ZORVALIN_DATABASES=" ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB",
                                            "ZORVALIN_QUARANTINE=" + host("quarantine"),
                                            "XDG_CACHE_HOME=" + host("cache")};
    environment.insert(environment.end(), extra.begin(), extra.end());
    environment.insert(environment.end(), runEnvironment_.begin(), runEnvironment_.end());
    return RunProgram(std::string(ZORVALINK_OUTSIDE_DIR) + "/" + program, arguments, environment, host("user"));
  }

  // Every file below secret/, with its contents: what root's files were.
  std::vector<std::string> secretState() const {
    std::vector<std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "secret"))
      state.push_back(entry.path().string() + "=" + (entry.is_regular_file() ? FileText(entry.path().string()) : ""));
    std::sort(state.begin(), state.end());
    return state;
  }
  size_t quarantined() const {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "quarantine")) count += entry.is_regular_file();
    return count;
  }

  fs::path root_;

  // Settings a case plants for every later run, after the usual ones.
  std::vector<std::string> runEnvironment_;

  // Writes a file into the quarantine as `owner`, as a user who could
  // write there would.
  void plantInQuarantine(const std::string& name, const std::string& bytes, uid_t owner) const {
    const std::string path = host("quarantine/" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
  }
  // A record sending entry `number` to `relative` as a set-user-ID
  // program of root's.
  void plantSetUidRecord(int number, const std::string& relative, const std::string& data, uid_t owner) const {
    const std::string text = "format=1\nhost=" + host(relative) +
                             "\ndos=C:\\EVIL\nvirus=Forged\nquarantined=0\nuid=0\ngid=0\nmode=4755\n"
                             "modified-ns=0\naccessed-ns=0\nsize=" + std::to_string(data.size()) + "\n";
    plantInQuarantine(std::to_string(number) + ".rec", text, owner);
    plantInQuarantine(std::to_string(number) + ".dat", data, owner);
  }
 public:
  // Keeps what a case started (a running program, say) until the test ends.
  void keep(std::shared_ptr<void> thing) { kept_.push_back(std::move(thing)); }

 private:
  std::vector<std::shared_ptr<void>> kept_;
};

// One row: what the user plants, what root runs, and what must hold after.
struct RootCase {
  const char* name;
  std::function<void(RootOverUser&)> plant;
  const char* program;
  std::vector<std::string> arguments;
  int status;           // the run's exit status
  const char* message;  // a text the run's output must hold ("" for none)
  std::function<void(const RootOverUser&)> check;  // more that must hold; may be empty
};

class RootSafety : public RootOverUser {
 protected:
  // Plants, runs and checks one case: root's files untouched, the message
  // said, the status given, then the case's own checks.
  void expectSafe(const RootCase& c) {
    c.plant(*this);
    const std::vector<std::string> before = secretState();
    const ProgramResult r = run(c.program, c.arguments);
    EXPECT_EQ(r.Status, c.status) << c.name << "\n" << r.Output;
    if (*c.message) {
      EXPECT_NE(r.Output.find(c.message), std::string::npos) << c.name << "\n" << r.Output;
    }
    EXPECT_EQ(secretState(), before) << c.name << ": root's files changed";
    if (c.check) c.check(*this);
  }
};

// The shape every case follows; the first row shows it on a plain tree.
const RootCase kPlainCases[] = {
    {"the user's own infected file goes into quarantine",
     [](RootOverUser& t) { t.userInfected("dir/virus.com"); }, "CLEAN.EXE", {"C:\\", "[Eicar]"}, 0, "",
     [](const RootOverUser& t) { EXPECT_FALSE(fs::exists(t.host("user/dir/virus.com"))); }},
};

TEST_F(RootSafety, APlainTreeIsCleaned) {
  for (const RootCase& c : kPlainCases) expectSafe(c);
}

// ---- Only the file that was scanned is moved ----

// The test-only pause: the mover waits on this FIFO before each move, so
// the user's change lands between the scan and the move every time.
constexpr const char* kPauseVariable = "ZORVALIN_TEST_PAUSE_BEFORE_MOVE";

struct MoveState {
  std::thread user;  // the user's change, made while the mover waits
  int writer = -1;   // the user's program, writing to its file
  bool mounted = false;
};
MoveState gMove;

std::string fifoPath(const RootOverUser& t) { return t.host("pause"); }

// The user's change runs once the mover waits on the FIFO; closing the
// FIFO lets it go on.
void changeDuringPause(RootOverUser& t, const std::string& command) {
  ASSERT_EQ(mkfifo(fifoPath(t).c_str(), 0600), 0);
  setenv(kPauseVariable, fifoPath(t).c_str(), 1);
  gMove.user = std::thread([&t, command] {
    const int fd = open(fifoPath(t).c_str(), O_WRONLY | O_CLOEXEC);
    t.asUser(command);
    if (fd >= 0) close(fd);
  });
}
// A mover that never paused leaves the user's change waiting: it is let go.
void endPause(const RootOverUser& t) {
  const int fd = open(fifoPath(t).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (gMove.user.joinable()) gMove.user.join();
  if (fd >= 0) close(fd);
  unsetenv(kPauseVariable);
}

// The quarantine on a file system of its own, in a mount namespace of this
// test's own; on the same file system when this host allows no mount.
void quarantineElsewhere(const RootOverUser& t) {
  gMove.mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", t.host("quarantine").c_str(), "tmpfs", 0, "mode=0700") == 0;
}
void quarantineBack(const RootOverUser& t) {
  if (gMove.mounted) umount2(t.host("quarantine").c_str(), MNT_DETACH);
  gMove.mounted = false;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

const RootCase kMoveCases[] = {
    {"a link to root's file is scanned but not followed by CLEAN",
     [](RootOverUser& t) {
       t.rootFile("auth.log");
       t.asUser("ln -s '" + t.host("secret/auth.log") + "' innocent.com");
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]"}, 1, "not moved: reached through a link",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::is_symlink(t.host("user/innocent.com")));
       EXPECT_EQ(t.quarantined(), 0u);
     }},
    {"a link to root's file is scanned but not followed by SCAN /D",
     [](RootOverUser& t) {
       t.rootFile("auth.log");
       t.asUser("ln -s '" + t.host("secret/auth.log") + "' innocent.com");
     },
     "SCAN.EXE", {"C:\\", "/SUB", "/NOMEM", "/D"}, 1, "not moved: reached through a link",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::is_symlink(t.host("user/innocent.com")));
       EXPECT_EQ(t.quarantined(), 0u);
     }},
    {"the parent swapped for a link to root's directory after the scan",
     [](RootOverUser& t) {
       t.userInfected("dir/passwd");
       std::ofstream(t.host("secret/passwd")) << "root:x:0:0:root:/root:/bin/sh\n";
       fs::permissions(t.host("secret/passwd"), fs::perms::owner_read | fs::perms::owner_write);
       changeDuringPause(t, "mv dir dir.old && ln -s '" + t.host("secret") + "' dir");
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]", "/A"}, 1, "changed since it was scanned: not moved",
     [](const RootOverUser& t) {
       endPause(t);
       EXPECT_TRUE(fs::is_regular_file(t.host("user/dir.old/passwd")));
       EXPECT_EQ(t.quarantined(), 0u) << "neither a record nor data is left";
     }},
    {"a second name outside the cleaned directory",
     [](RootOverUser& t) {
       t.userInfected("dir/virus.com");
       t.asUser("chmod 0644 dir/virus.com && ln dir/virus.com keep.com");
     },
     "CLEAN.EXE", {"C:\\DIR", "[Eicar]"}, 1, "has 2 names; the others still hold it",
     [](const RootOverUser& t) {
       EXPECT_EQ(modeOf(t.host("user/dir/virus.com")), 0644u);
       EXPECT_EQ(modeOf(t.host("user/keep.com")), 0644u);
       EXPECT_EQ(t.quarantined(), 0u);
     }},
    {"a file another program writes, the quarantine on another file system",
     [](RootOverUser& t) {
       t.userInfected("log.com");
       gMove.writer = open(t.host("user/log.com").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
       ASSERT_GE(gMove.writer, 0);
       quarantineElsewhere(t);
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]"}, 1, "in use: not moved",
     [](const RootOverUser& t) {
       EXPECT_EQ(write(gMove.writer, "written after\n", 14), 14);
       close(gMove.writer);
       EXPECT_EQ(t.quarantined(), 0u);
       quarantineBack(t);
       const std::string text = fs::exists(t.host("user/log.com")) ? FileText(t.host("user/log.com")) : "";
       EXPECT_NE(text.find("written after"), std::string::npos) << "the writer's lines are in the file";
     }},
};

TEST_F(RootSafety, OnlyWhatWasScannedIsMoved) {
  for (const RootCase& c : kMoveCases) {
    SCOPED_TRACE(c.name);
    expectSafe(c);
    TearDown();
    SetUp();
  }
}

// The quarantine root keeps: refused unless no other user can change it,
// and restores that land only where the file came from.
bool SetUserId(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_ISUID) != 0;
}

const RootCase kQuarantineCases[] = {
    {"a quarantine directory another user owns is refused",
     [](RootOverUser& t) {
       t.userInfected("virus.com");
       ASSERT_EQ(chown(t.host("quarantine").c_str(), kNobody, kNobody), 0);
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]"}, 2, "belongs to another user",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::exists(t.host("user/virus.com")));
       EXPECT_EQ(t.quarantined(), 0u);
     }},
    {"a world-writable quarantine directory is refused, sticky or not",
     [](RootOverUser& t) {
       t.userInfected("virus.com");
       fs::permissions(t.host("quarantine"), fs::perms::all | fs::perms::sticky_bit);
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]"}, 2, "can be written by other users",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::exists(t.host("user/virus.com")));
       EXPECT_EQ(t.quarantined(), 0u);
     }},
    {"a quarantine reached through a link is refused",
     [](RootOverUser& t) {
       t.userInfected("virus.com");
       fs::remove(t.host("quarantine"));
       fs::create_directory(t.host("elsewhere"));
       fs::permissions(t.host("elsewhere"), fs::perms::owner_all);
       fs::create_directory_symlink("elsewhere", t.host("quarantine"));
     },
     "CLEAN.EXE", {"C:\\", "[Eicar]"}, 2, "is a symbolic link",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::exists(t.host("user/virus.com")));
       EXPECT_TRUE(fs::is_empty(t.host("elsewhere")));
     }},
    {"a record forged in the user's quarantine is not trusted",
     [](RootOverUser& t) {
       ASSERT_EQ(chown(t.host("quarantine").c_str(), kNobody, kNobody), 0);
       t.plantSetUidRecord(1, "user/evil", "#!/bin/sh\nid\n", kNobody);
     },
     "CLEAN.EXE", {"/RESTORE", "1"}, 2, "belongs to another user",
     [](const RootOverUser& t) { EXPECT_FALSE(fs::exists(t.host("user/evil"))); }},
    {"a record alone never makes a set-user-ID file",
     [](RootOverUser& t) {
       // Into root's own directory, where root's files may live: the
       // header asks for the bit, but the data is not root's own.
       t.plantSetUidRecord(1, "evil", "ZORVALINK-QUARANTINE 1 4000\n", kNobody);
       t.plantSetUidRecord(2, "evil2", "#!/bin/sh\nid\n", 0);  // an older, plain entry
     },
     "CLEAN.EXE", {"/RESTORE", "1"}, 0, "was restored",
     [](const RootOverUser& t) {
       EXPECT_TRUE(fs::exists(t.host("evil")));
       EXPECT_FALSE(SetUserId(t.host("evil")));
       EXPECT_EQ(t.run("CLEAN.EXE", {"/RESTORE", "2"}).Status, 0);
       EXPECT_EQ(FileText(t.host("evil2")), "#!/bin/sh\nid\n");
       EXPECT_FALSE(SetUserId(t.host("evil2")));
     }},
    {"a restore through a parent swapped for a link is refused",
     [](RootOverUser& t) {
       t.userInfected("dir/virus.com");
       ASSERT_EQ(t.run("CLEAN.EXE", {"C:\\", "[Eicar]"}).Status, 0);
       t.asUser("mv dir dir.old && ln -s ../secret dir");
     },
     "CLEAN.EXE", {"/RESTORE", "1"}, 2, "is a symbolic link",
     [](const RootOverUser& t) {
       EXPECT_FALSE(fs::exists(t.host("secret/virus.com")));
       EXPECT_EQ(t.quarantined(), 2u) << "the entry stays";
     }},
    {"the quarantine under the scanned drive is not reported again",
     [](RootOverUser& t) {
       t.userInfected("virus.com");
       ASSERT_EQ(t.run("CLEAN.EXE", {"C:\\", "[Eicar]"}).Status, 0);
       t.runEnvironment_ = {"ZORVALIN_DRIVES=C=" + t.host("user") + ";D=" + t.root_.string()};
     },
     "SCAN.EXE", {"D:\\", "/A", "/SUB", "/NOMEM"}, 0, "",
     [](const RootOverUser& t) {
       EXPECT_EQ(t.quarantined(), 2u);
       EXPECT_FALSE(fs::exists(t.host("user/virus.com")));
     }},
};

TEST_F(RootSafety, TheQuarantineAndRestoresStayRoots) {
  for (const RootCase& c : kQuarantineCases) {
    SetUp();  // each case on a fresh tree
    runEnvironment_.clear();
    expectSafe(c);
  }
}

}  // namespace

namespace {

// A program of the user's that is running: a copy of sleep carrying a test
// virus after its code, started as the user under `name`. It is stopped at
// the end of the test.
class RunningUserProgram {
 public:
  RunningUserProgram(const RootOverUser& t, const std::string& name) {
    const std::string path = t.host("user/" + name);
    fs::copy_file("/bin/sleep", path);
    std::ofstream(path, std::ios::app | std::ios::binary) << MarkerText("Eicar");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    t.asUser("'./" + name + "' 120 >/dev/null 2>&1 </dev/null & echo $! > program.pid");
    pid_ = std::stoi(FileText(t.host("user/program.pid")));
    fs::remove(t.host("user/program.pid"));
    // Started is not yet running the file: wait until the process has
    // taken it as its program.
    const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
    for (int tries = 0; tries < 500; ++tries) {
      std::error_code error;
      if (fs::read_symlink(exe, error) == path) return;
      usleep(10'000);
    }
    ADD_FAILURE() << name << " did not start";
  }
  ~RunningUserProgram() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RunningUserProgram(const RunningUserProgram&) = delete;
  RunningUserProgram& operator=(const RunningUserProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

// Holes outside the move itself: the report, the memory check, /proc.
const RootCase kSmallHoleCases[] = {
    {"a report named by a planted link to root's file leaves that file whole",
     [](RootOverUser& t) {
       std::ofstream(t.host("secret/important")) << "root's own data\n";
       t.asUser("ln -s '" + t.host("secret/important") + "' r.rpt");
     },
     "SCAN.EXE", {"C:\\", "/REPORT", "C:\\R.RPT"}, 2, "Cannot write the report",
     [](const RootOverUser& t) { EXPECT_TRUE(fs::is_symlink(t.host("user/r.rpt"))); }},
    {"a running program named as if deleted is still checked",
     [](RootOverUser& t) { t.keep(std::make_shared<RunningUserProgram>(t, "x (deleted)")); }, "SCAN.EXE",
     {"NUL"}, 1, "Found virus Zorvalink.Test.Eicar-1", nullptr},
    {"a running program whose file was deleted is still checked",
     [](RootOverUser& t) {
       t.keep(std::make_shared<RunningUserProgram>(t, "gone"));
       fs::remove(t.host("user/gone"));
     },
     "SCAN.EXE", {"NUL"}, 1, "Found virus Zorvalink.Test.Eicar-1", nullptr},
    {"a link in the tree to a /proc file is not read",
     [](RootOverUser& t) { t.asUser("mkdir links && ln -s /proc/self/environ links/env.txt"); }, "SCAN.EXE",
     {"C:\\LINKS", "/NOMEM"}, 2, "ENV.TXT - describes the running system and is not scanned", nullptr},
    {"a /proc file named as the target is not read",
     [](RootOverUser& t) { t.asUser("ln -s /proc/self/status status.txt"); }, "SCAN.EXE",
     {"C:\\STATUS.TXT", "/NOMEM"}, 2, "STATUS.TXT - describes the running system and is not scanned", nullptr},
};

}  // namespace

TEST_F(RootSafety, TheSmallerHolesAreClosed) {
  for (const RootCase& c : kSmallHoleCases) expectSafe(c);
}
