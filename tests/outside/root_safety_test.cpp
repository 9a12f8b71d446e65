// The outside programs run by root over a directory an unprivileged user
// owns: what the user plants there (a link, a second name, a swapped
// parent, a forged record) must never make root move, create or replace a
// file outside it. Every case has one shape: the user prepares the tree,
// root runs a program, and then root's own files are as they were, the
// user's file is where it belongs, and the run says so with its status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
