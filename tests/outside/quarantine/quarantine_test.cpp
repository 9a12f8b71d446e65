/*
 * Runs the quarantine against real files in a temporary directory: a file is moved into the store
 * under a number, listed, and restored to where it came from. The fixture creates the files,
 * points the environment variable at a store and cleans up afterwards; roundTrip holds the checks
 * for one complete pass. An entry is a pair in the store, N.rec for the record and N.dat for the
 * sealed data, and several tests write or remove one half by hand to imitate damage or a stopped
 * run. Tests that need another file system, immutable files or user attributes skip themselves
 * where the host has none.
 */
#include "outside/quarantine/quarantine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/reset.h"
#include "outside/quarantine/quarantine_data.h"
#include "support/file_text.h"
#include "support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVirus = "Zorvalink.Demo.Kestrel-1";

// mkdtemp replaces the XXXXXX inside the string it is given, so the name has to be a writable
// copy. An empty result means failure, and callers test for it.
std::string MakeTemporaryDirectory(const std::string& under) {
  std::string name = under + "/zorvalink-quarantine-XXXXXX";
  return mkdtemp(name.data()) ? name : "";
}

// 300 rounds of 256 values make 76,800 bytes. The first 64 are the values 0 to 63 in order, which
// roundTrip looks for in the sealed file.
std::string EveryByte() {
  std::string bytes;
  for (int round = 0; round < 300; ++round) {
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  }
  return bytes;
}

// Uses lstat, so a symbolic link is described itself and not its target. A failed call marks the
// test as failed and returns a zeroed struct.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// An immutable file can be neither renamed nor removed, even by root.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Changes one bit of the flags just read, because the set call replaces them all and would
    // otherwise drop the file's other flags.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// What a data file gives back on restore.
std::string StoredBytes(const std::string& data) {
  const int in = open(data.c_str(), O_RDONLY);
  FILE* out = std::tmpfile();
  uint64_t copied = 0;
  mode_t setIdBits = 0;
  std::string bytes;
  // An empty result stands for any failure here, so a comparison with the expected bytes fails
  // with it.
  if (in >= 0 && out != nullptr && WriteUnsealed(in, fileno(out), copied, setIdBits)) {
    bytes.resize(copied);
    // pread reads from offset 0 whatever the file position is; after the writing, that position
    // may stand at the end.
    if (pread(fileno(out), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  }
  if (in >= 0) close(in);
  if (out != nullptr) std::fclose(out);
  return bytes;
}

// lstat makes a dangling link count as existing.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Files under a temporary root, and a store of their own under another root
// (the same one unless a test moves it).
class QuarantineStore : public ::testing::Test {
 protected:
  // The store is only named here, not created: making it on first use is part of what is tested.
  void SetUp() override {
    ResetShell();
    files_ = MakeTemporaryDirectory(fs::temp_directory_path().string());
    ASSERT_FALSE(files_.empty());
    useStore(files_ + "/store");
  }
  void TearDown() override {
    // Must come before remove_all, which cannot delete an immutable file.
    if (!immutable_.empty()) SetImmutable(immutable_, false);
    std::error_code ignored;
    fs::remove_all(files_, ignored);
    if (!otherRoot_.empty()) fs::remove_all(otherRoot_, ignored);
  }

  // Both must change together: the code under test finds the store through the variable, while the
  // checks look in store_.
  void useStore(const std::string& dir) {
    store_ = dir;
    environment_.set(kQuarantineVariable, store_);
  }
  std::string path(const std::string& name) const { return files_ + "/" + name; }
  // The order matters. The stream is a temporary, closed at the end of its statement, so no later
  // write can move the times; chmod then sets the exact mode, which the umask would have trimmed
  // at creation.
  std::string makeFile(const std::string& name, const std::string& bytes, mode_t mode = 0644,
                       int64_t modifiedSeconds = 1000000000) const {
    const std::string where = path(name);
    std::ofstream(where, std::ios::binary) << bytes;
    EXPECT_EQ(chmod(where.c_str(), mode), 0);
    // Access time comes first, then modification time. They lie 50 seconds apart, so a swap shows,
    // and the odd nanoseconds show a restore that keeps whole seconds only.
    const timespec times[2] = {{modifiedSeconds - 50, 0}, {modifiedSeconds, 123456789}};
    EXPECT_EQ(utimensat(AT_FDCWD, where.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    return where;
  }
  std::set<std::string> storeFiles() const {
    std::set<std::string> names;
    // A store that was never created counts as empty, which is what a refused first quarantine may
    // leave.
    if (!fs::exists(store_)) return names;
    for (const auto& item : fs::directory_iterator(store_)) names.insert(item.path().filename().string());
    return names;
  }
  // Listing can change the store: a record left by a stopped run is removed when it is listed, so
  // a second call may return fewer numbers.
  std::vector<int> listedNumbers() const {
    std::vector<QuarantineEntry> entries;
    std::string problem;
    EXPECT_TRUE(ListQuarantine(entries, problem)) << problem;
    std::vector<int> numbers;
    for (const auto& entry : entries) numbers.push_back(entry.Number);
    return numbers;
  }
  int quarantine(const std::string& name) {
    QuarantineEntry entry;
    std::string problem;
    EXPECT_TRUE(QuarantineFile(path(name), "C:\\" + name, kVirus, entry, problem)) << problem;
    return entry.Number;
  }
  // Returns the outcome without checking it, since many callers expect a refusal.
  bool restore(int number, std::string& problem) {
    QuarantineEntry entry;
    return RestoreFromQuarantine(number, entry, problem);
  }

  // Quarantines the file and restores it, checking what each step leaves.
  void roundTrip(const std::string& name, const std::string& bytes, mode_t mode) {
    // Needs an empty store, because exactly one entry is expected below, and leaves it empty
    // again, so it can be called in a loop.
    const std::string original = makeFile(name, bytes, mode);
    const struct stat before = StatOf(original);
    QuarantineEntry entry;
    std::string problem;
    ASSERT_TRUE(QuarantineFile(original, "C:\\WORK\\X.COM", kVirus, entry, problem)) << problem;
    EXPECT_FALSE(Exists(original)) << "the original is gone";
    EXPECT_EQ(entry.OriginalHost, original);
    EXPECT_EQ(entry.Size, bytes.size());
    EXPECT_EQ(entry.Mode, mode);
    const std::string data = store_ + "/" + std::to_string(entry.Number) + ".dat";
    // The data file's mode does not follow the original's, even for one that was 0755.
    EXPECT_EQ(StatOf(data).st_mode & 07777, 0600u) << "the data file holds a virus";
    const std::string stored = FileText(data);
    EXPECT_EQ(stored.substr(0, kSealedMagic.size()), kSealedMagic) << "kept sealed, never as the file itself";
    EXPECT_EQ(stored.find(bytes.substr(0, 64)), std::string::npos);
    EXPECT_EQ(StoredBytes(data), bytes);

    std::vector<QuarantineEntry> entries;
    ASSERT_TRUE(ListQuarantine(entries, problem)) << problem;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].Damaged) << entries[0].Problem;
    EXPECT_EQ(entries[0].OriginalHost, original) << "the record keeps every byte of the path";
    EXPECT_EQ(entries[0].OriginalDos, "C:\\WORK\\X.COM");
    EXPECT_EQ(entries[0].VirusName, kVirus);
    EXPECT_EQ(entries[0].ModifiedNs, entry.ModifiedNs);

    QuarantineEntry restored;
    ASSERT_TRUE(RestoreFromQuarantine(entry.Number, restored, problem)) << problem;
    const struct stat after = StatOf(original);  // before reading it moves the access time
    EXPECT_EQ(FileText(original), bytes);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // Only the seconds are compared for the access time; makeFile sets its nanoseconds to 0.
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_TRUE(storeFiles().empty()) << "nothing is left behind in the store";
  }

  ScopedEnvironment environment_;
  // otherRoot_ and immutable_ stay empty unless a test sets them, and TearDown acts on them only
  // then.
  std::string files_, store_, otherRoot_, immutable_;
};

// Linux may clear the set-user-ID bit when a file changes owner, so a restore has to set the mode
// after the owner for 04755 to survive. In "a b%41=.com" the %41 is part of the name: a record
// that failed to escape the percent sign would bring it back as "a bA=.com".
TEST_F(QuarantineStore, RestorePutsBackTheSameBytesOwnerModeAndTimes) {
  struct NameCase {
    const char* name;
    const char* file;
    mode_t mode;
  };
  const NameCase kCases[] = {
      {"plain", "EICAR.COM", 0644},
      {"space, percent and equals", "a b%41=.com", 0751},
      {"control bytes", "line\nbreak\x01\x7F", 0600},
      {"UTF-8", "caf\xC3\xA9.exe", 0400},
      {"set-user-ID survives the owner change", "SUID.EXE", 04755},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    roundTrip(c.file, EveryByte(), c.mode);
  }
}

TEST_F(QuarantineStore, TheStoreIsCreatedPrivateOnFirstUse) {
  // Neither deep nor er exists, so the missing parents have to be created too.
  useStore(files_ + "/deep/er/store");
  makeFile("V.COM", "virus");
  quarantine("V.COM");
  EXPECT_EQ(StatOf(store_).st_mode & 0777, 0700u);
  EXPECT_EQ(storeFiles(), (std::set<std::string>{"1.dat", "1.rec"}));
}

TEST_F(QuarantineStore, RestoreNeverOverwritesAndSaysWhy) {
  makeFile("V.COM", "virus");
  const int number = quarantine("V.COM");
  makeFile("V.COM", "the user's new file");
  std::string problem;
  EXPECT_FALSE(restore(number, problem));
  EXPECT_NE(problem.find("already"), std::string::npos) << problem;
  EXPECT_EQ(FileText(path("V.COM")), "the user's new file");
  EXPECT_EQ(listedNumbers(), std::vector<int>{number}) << "the entry stays";
  // The original was 0644. A restore that set this mode on the data file before finding the path
  // taken would show here.
  EXPECT_EQ(StatOf(store_ + "/1.dat").st_mode & 07777, 0600u) << "and stays private";

  // With the path free again the same number restores, so the refusal used nothing up.
  ASSERT_EQ(unlink(path("V.COM").c_str()), 0);
  EXPECT_TRUE(restore(number, problem)) << problem;
  EXPECT_EQ(FileText(path("V.COM")), "virus");
}

// A restore does not make the missing directory again; it refuses and keeps the entry.
TEST_F(QuarantineStore, RestoreRefusesWhenTheDirectoryIsGone) {
  fs::create_directory(path("sub"));
  makeFile("sub/V.COM", "virus");
  const int number = quarantine("sub/V.COM");
  fs::remove(path("sub"));
  std::string problem;
  EXPECT_FALSE(restore(number, problem));
  EXPECT_NE(problem.find("is gone"), std::string::npos) << problem;
  EXPECT_EQ(listedNumbers(), std::vector<int>{number});
}

TEST_F(QuarantineStore, NumbersAreStableAndFollowTheHighest) {
  for (const char* name : {"A", "B", "C", "D"}) makeFile(name, name);
  EXPECT_EQ(quarantine("A"), 1);
  EXPECT_EQ(quarantine("B"), 2);
  std::string problem;
  ASSERT_TRUE(restore(1, problem)) << problem;
  // Number 1 is free by now but is not given out again, since the next number is one above the
  // highest present, here 2.
  EXPECT_EQ(quarantine("C"), 3) << "numbers only grow while a higher one exists";
  EXPECT_EQ(listedNumbers(), (std::vector<int>{2, 3}));
  ASSERT_TRUE(restore(3, problem)) << problem;
  // A file left by an interrupted run still holds its number.
  std::ofstream(store_ + "/9.tmp") << "partial";
  // Entry 3 has left, so 2 is the highest record, yet 9.tmp makes the next number 10. The list
  // below shows 2 and 10 but not 9, as a .tmp file is no entry.
  EXPECT_EQ(quarantine("D"), 10);
  EXPECT_EQ(listedNumbers(), (std::vector<int>{2, 10}));
  EXPECT_EQ(FileText(path("A")), "A");
  EXPECT_EQ(FileText(path("C")), "C");
}

TEST_F(QuarantineStore, RunsAtOnceNeverShareANumber) {
  constexpr int kRuns = 4, kFilesEach = 15;
  for (int run = 0; run < kRuns; ++run) {
    for (int file = 0; file < kFilesEach; ++file) {
      const std::string name = std::to_string(run) + "-" + std::to_string(file);
      // Each file contains its own name, which lets the check at the end match stored data with
      // its record.
      makeFile(name, name);
    }
  }
  std::vector<std::thread> runs;
  for (int run = 0; run < kRuns; ++run) {
    runs.emplace_back([this, run] {
      for (int file = 0; file < kFilesEach; ++file) {
        // Entry and problem belong to each thread; the threads share the fixture only to read it
        // through path().
        QuarantineEntry entry;
        std::string problem;
        const std::string name = std::to_string(run) + "-" + std::to_string(file);
        EXPECT_TRUE(QuarantineFile(path(name), "", kVirus, entry, problem)) << problem;
      }
    });
  }
  for (auto& run : runs) run.join();
  std::vector<QuarantineEntry> entries;
  std::string problem;
  ASSERT_TRUE(ListQuarantine(entries, problem)) << problem;
  // 4 runs of 15 files make 60 entries. Fewer would mean that two runs took the same number and
  // one overwrote the other.
  ASSERT_EQ(entries.size(), static_cast<size_t>(kRuns * kFilesEach));
  std::set<std::string> originals;
  for (const auto& entry : entries) {
    EXPECT_FALSE(entry.Damaged) << entry.Problem;
    originals.insert(entry.OriginalHost);
    const std::string data = store_ + "/" + std::to_string(entry.Number) + ".dat";
    EXPECT_EQ(path(StoredBytes(data)), entry.OriginalHost) << "each record goes with its own data";
  }
  // The set drops duplicates, so equal sizes mean that no original is listed twice.
  EXPECT_EQ(originals.size(), entries.size());
}

TEST_F(QuarantineStore, AnUnknownNumberIsRefused) {
  makeFile("V.COM", "virus");
  quarantine("V.COM");
  // 2 is one past the only entry, and 2147483647 is the largest 32-bit int, where adding one would
  // overflow.
  for (const int number : {0, -1, 2, 1000000000, 2147483647}) {
    std::string problem;
    EXPECT_FALSE(restore(number, problem)) << number;
    EXPECT_NE(problem.find("No entry"), std::string::npos) << problem;
  }
}

TEST_F(QuarantineStore, OnlyRegularFilesAreQuarantined) {
  makeFile("TARGET.COM", "virus");
  fs::create_symlink("TARGET.COM", path("LINK.COM"));
  fs::create_symlink("NOWHERE", path("DANGLING.COM"));
  fs::create_directory(path("DIR.COM"));
  // Opening a FIFO for reading waits for a writer by default. None comes here, so code that opened
  // it that way before checking its type would hang the test.
  ASSERT_EQ(mkfifo(path("PIPE.COM").c_str(), 0600), 0);
  struct RefusedCase {
    const char* file;
    const char* says;
  };
  const RefusedCase kCases[] = {
      {"LINK.COM", "symbolic link"},
      {"DANGLING.COM", "symbolic link"},
      {"DIR.COM", "not a regular file"},
      {"PIPE.COM", "not a regular file"},
      {"MISSING.COM", "Cannot find"},
  };
  for (const auto& c : kCases) {
    QuarantineEntry entry;
    std::string problem;
    EXPECT_FALSE(QuarantineFile(path(c.file), "", kVirus, entry, problem)) << c.file;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.file << ": " << problem;
  }
  // The link is still a link and its target still holds its bytes, so neither was moved in place
  // of the other.
  EXPECT_TRUE(fs::is_symlink(path("LINK.COM")));
  EXPECT_EQ(FileText(path("TARGET.COM")), "virus");
  EXPECT_TRUE(storeFiles().empty());
}

TEST_F(QuarantineStore, TheStoresOwnFilesAreNotQuarantined) {
  makeFile("V.COM", "virus");
  const int number = quarantine("V.COM");
  QuarantineEntry entry;
  std::string problem;
  // The data file is a regular file, so the type check alone would let it through; it has to be
  // refused for where it lies. The entry must be whole afterwards.
  EXPECT_FALSE(QuarantineFile(store_ + "/" + std::to_string(number) + ".dat", "", kVirus, entry, problem));
  EXPECT_NE(problem.find("in the quarantine already"), std::string::npos) << problem;
  std::vector<QuarantineEntry> entries;
  ASSERT_TRUE(ListQuarantine(entries, problem)) << problem;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].Damaged) << entries[0].Problem;
}

TEST_F(QuarantineStore, AFailedQuarantineLeavesTheOriginal) {
  const std::string original = makeFile("V.COM", "virus");
  std::ofstream(files_ + "/not-a-directory") << "x";
  // The store's path names a plain file, so no directory can be made there and the quarantine
  // fails before the original may be touched.
  useStore(files_ + "/not-a-directory");
  QuarantineEntry entry;
  std::string problem;
  EXPECT_FALSE(QuarantineFile(original, "", kVirus, entry, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(FileText(original), "virus");
}

// A daemon that has just scanned a file may hold it open a moment longer;
// only a writer, whose later lines the move would lose, keeps it in place.
TEST_F(QuarantineStore, AReaderDoesNotKeepAFileInPlaceAWriterDoes) {
  const struct {
    const char* name;
    int flags;
    bool moved;
  } cases[] = {{"READ.COM", O_RDONLY, true}, {"WRITE.COM", O_WRONLY | O_APPEND, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = makeFile(c.name, "virus");
    // The descriptor stays open across the call, so the file is in use while the move is tried.
    // Only the access mode differs between the two cases in what the move has to judge.
    const int holder = open(original.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    QuarantineEntry entry;
    std::string problem;
    EXPECT_EQ(QuarantineFile(original, "", kVirus, entry, problem), c.moved) << problem;
    EXPECT_EQ(Exists(original), !c.moved);
    if (!c.moved) {
      EXPECT_EQ(problem, "the file is in use: not moved.");
    }
    close(holder);
  }
}

TEST_F(QuarantineStore, AFileThatCannotBeMovedIsLeftWholeAndTheStoreClean) {
  const std::string original = makeFile("V.COM", "virus", 0640);
  if (!SetImmutable(original, true)) GTEST_SKIP() << "this file system cannot make a file immutable";
  // Noted right after the flag is set and before any check that could end the test, so that
  // TearDown can clear it.
  immutable_ = original;
  const struct stat before = StatOf(original);
  std::vector<std::string> stores = {files_ + "/store"};
  otherRoot_ = MakeTemporaryDirectory("/dev/shm");
  // A store on the same device can be reached by a rename, one on another device only by a copy,
  // and each has its own leftovers to clear. Without a second device only the first is tried.
  if (!otherRoot_.empty() && StatOf(otherRoot_).st_dev != before.st_dev) stores.push_back(otherRoot_ + "/store");
  for (const auto& store : stores) {
    SCOPED_TRACE(store);
    useStore(store);
    QuarantineEntry entry;
    std::string problem;
    EXPECT_FALSE(QuarantineFile(original, "", kVirus, entry, problem));
    EXPECT_NE(problem.find("not permitted"), std::string::npos) << problem;
    EXPECT_TRUE(storeFiles().empty()) << "neither the record nor a copy is left";
    const struct stat after = StatOf(original);
    // The same inode shows that the original stayed, and was not moved away and replaced by a
    // copy.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(FileText(original), "virus");
  }
}

TEST_F(QuarantineStore, DamagedRecordsAreListedAndNotRestored) {
  makeFile("GOOD.COM", "virus");
  quarantine("GOOD.COM");
  const std::string good = FileText(store_ + "/1.rec");
  // The forms of damage themselves are the record's tests; here the store
  // must list each, and refuse it, without harm to the others.
  struct DamageCase {
    const char* name;
    std::string record;
  };
  // Unknown keys are accepted, so the note= line in the last case is damaged by its length alone.
  const std::vector<DamageCase> kCases = {
      {"binary noise", std::string("\x00\xFF\x1B[2J\n", 7)},
      {"mode too large",
       good.substr(0, good.find("mode=")) + "mode=17777" + good.substr(good.find('\n', good.find("mode=")))},
      {"too long", good + "note=" + std::string(70000, 'x') + "\n"},
  };
  int number = 1;
  for (const auto& c : kCases) {
    ++number;
    std::ofstream(store_ + "/" + std::to_string(number) + ".rec", std::ios::binary) << c.record;
    // Gives each bad record a data file, so that the record is the only thing wrong with the
    // entry.
    std::ofstream(store_ + "/" + std::to_string(number) + ".dat") << "data";
  }
  fs::create_directory(store_ + "/" + std::to_string(++number) + ".rec");
  // The record names GOOD.COM, which lies in the store as entry 1 and not at its old path. That
  // sets this entry apart from a stopped run's record, whose file is still in place and which is
  // tidied away.
  std::ofstream(store_ + "/" + std::to_string(++number) + ".rec", std::ios::binary) << good;  // its data is gone

  std::vector<QuarantineEntry> entries;
  std::string problem;
  ASSERT_TRUE(ListQuarantine(entries, problem)) << problem;
  // Entry 1, the three cases as 2 to 4, the directory as 5 and the record without data as 6 make
  // six.
  ASSERT_EQ(entries.size(), kCases.size() + 3);
  EXPECT_FALSE(entries[0].Damaged) << entries[0].Problem;
  for (size_t i = 0; i < kCases.size(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    const QuarantineEntry& entry = entries[i + 1];
    EXPECT_EQ(entry.Number, static_cast<int>(i) + 2);
    EXPECT_TRUE(entry.Damaged);
    EXPECT_FALSE(entry.Problem.empty());
    // In the "mode too large" record the host line is good and comes before the bad mode, yet it
    // must not show.
    EXPECT_TRUE(entry.OriginalHost.empty()) << "nothing half-read is shown";
    EXPECT_FALSE(restore(entry.Number, problem));
    EXPECT_NE(problem.find("cannot be restored"), std::string::npos) << problem;
  }
  EXPECT_TRUE(entries[kCases.size() + 1].Damaged) << "a directory where a record belongs";
  EXPECT_TRUE(entries.back().Damaged);
  EXPECT_NE(entries.back().Problem.find("data file is missing"), std::string::npos);
  EXPECT_FALSE(restore(entries.back().Number, problem));
  // Comes last, as it puts GOOD.COM back at the path that entry 6 also names.
  EXPECT_TRUE(restore(1, problem)) << problem << ": the good entry is still restored";
}

TEST_F(QuarantineStore, AnotherFileSystemIsCrossedByACopy) {
  otherRoot_ = MakeTemporaryDirectory("/dev/shm");
  if (otherRoot_.empty() || StatOf(otherRoot_).st_dev == StatOf(files_).st_dev)
    GTEST_SKIP() << "/dev/shm is not another file system here";
  useStore(otherRoot_ + "/store");
  roundTrip("EICAR.COM", EveryByte(), 0640);
  // The store is under the other root, so anything here besides the restored file was left by the
  // copy back.
  std::set<std::string> left;
  for (const auto& item : fs::directory_iterator(files_)) left.insert(item.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"EICAR.COM"}) << "no temporary copy is left beside it";
}

TEST_F(QuarantineStore, AStoppedRunsRecordIsTidiedWhileItsFileStaysPut) {
  makeFile("V.COM", "virus");
  makeFile("W.COM", "virus");
  quarantine("V.COM");
  // A run stopped after writing its record, before the file moved.
  const int number = quarantine("W.COM");
  // Read before the restore, which removes the record. Writing it back afterwards gives a stopped
  // run's state: a record without data, and W.COM at its original path.
  const std::string record = FileText(store_ + "/" + std::to_string(number) + ".rec");
  std::string problem;
  ASSERT_TRUE(restore(number, problem)) << problem;
  std::ofstream(store_ + "/" + std::to_string(number) + ".rec", std::ios::binary) << record;
  std::vector<QuarantineEntry> entries;
  ASSERT_TRUE(ListQuarantine(entries, problem)) << problem;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[1].Damaged) << entries[1].Problem;
  // The listing that removes the record still returns the entry once, marked Tidied and not
  // Damaged, so the caller can report it.
  EXPECT_TRUE(entries[1].Tidied);
  EXPECT_EQ(listedNumbers(), std::vector<int>{1}) << "listed once, then gone";
  EXPECT_EQ(FileText(path("W.COM")), "virus");
}

TEST_F(QuarantineStore, ExtendedAttributesComeBack) {
  const std::string original = makeFile("V.COM", "virus");
  if (setxattr(original.c_str(), "user.origin", "mail", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const int number = quarantine("V.COM");
  std::string problem;
  ASSERT_TRUE(restore(number, problem)) << problem;
  // The attribute is stored as 4 bytes without a NUL; the zeroed buffer supplies the one
  // EXPECT_STREQ needs.
  char value[16] = {};
  EXPECT_EQ(getxattr(original.c_str(), "user.origin", value, sizeof value), 4);
  EXPECT_STREQ(value, "mail");
}

TEST(QuarantineDirectory, FollowsTheEnvironment) {
  struct PlaceCase {
    const char* name;
    const char* chosen;
    const char* data;
    const char* home;
    const char* want;
  };
  // Shows the order of choice: the quarantine variable as given, then an absolute XDG_DATA_HOME,
  // then HOME, and an empty path when nothing is set. The value "d" is passed over because it is
  // relative.
  const PlaceCase kCases[] = {
      {"chosen", "/srv/q", "/d", "/h", "/srv/q"},
      {"XDG data", nullptr, "/d", "/h", "/d/zorvalink/quarantine"},
      {"relative XDG data is ignored", nullptr, "d", "/h", "/h/.local/share/zorvalink/quarantine"},
      {"home", nullptr, nullptr, "/h", "/h/.local/share/zorvalink/quarantine"},
      {"nothing", nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : kCases) {
    ScopedEnvironment environment;
    const auto put = [&environment](const char* name, const char* value) {
      environment.put(name, value ? std::optional<std::string>(value) : std::nullopt);
    };
    // All three are put in every case, null standing for unset, so a value from the tester's own
    // environment cannot decide the result.
    put(kQuarantineVariable, c.chosen);
    put("XDG_DATA_HOME", c.data);
    put("HOME", c.home);
    EXPECT_EQ(QuarantineDirectory(), c.want) << c.name;
  }
}

}  // namespace
