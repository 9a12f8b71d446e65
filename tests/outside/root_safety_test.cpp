// The outside programs run by root over a directory an unprivileged user
// owns: what the user plants there (a link, a second name, a swapped
// parent, a forged record) must never make root move, create or replace a
// file outside it. Every case has one shape: the user prepares the tree,
// root runs a program, and then root's own files are as they were, the
// user's file is where it belongs, and the run says so with its status.
#include <gtest/gtest.h>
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
