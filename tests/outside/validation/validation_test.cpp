/*
 * Exercises the validation codes kept in check files: adding, checking, removing and certifying
 * them, and what happens with damaged, foreign or unwritable check files. The fixture builds a
 * small C: drive in a temporary directory, and its walk() takes a run through StartValidation,
 * ValidateFile per regular file, CountsOf and FinishValidation, gathering the outcome for the
 * tests to compare. Files must be handed over directory by directory, because a per-directory
 * check file is written when the run moves on or finishes. Tests that look between those calls, or
 * pass a file walk() would skip, drive the run by hand.
 */
#include "outside/validation/validation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/reset.h"
#include "dos/drives.h"
#include "dos/paths.h"
#include "outside/validation/sha256.h"
#include "support/file_text.h"
#include "support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAvHeader = "ZORVALINK VALIDATION AV 1\r\n";
// Marks records with recovery data (mode and time), so it heads both ZVCODES.RD and a check file
// named by the user.
constexpr const char* kRdHeader = "ZORVALINK VALIDATION RD 1\r\n";

// AllLinesProblems starts true and can only be cleared, so a walk without lines leaves it true
// too; the tests that use it also check which lines came.
struct WalkResult {
  bool Started = false, Finished = false;
  std::string Problem;
  // Lines holds the notes about walked files, CheckFileLines those about the check files
  // themselves, both in the order the run gave them.
  std::vector<std::string> Lines, CheckFileLines;
  bool AllLinesProblems = true;
  ValidationCounts Counts;
};

// C: is a fresh temporary directory holding WORK (the current directory)
// and TOOLS\SUB; the walk hands over every regular file, check files too, a
// directory's files together.
class Validation : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "zorvalink-validation-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "WORK");
    fs::create_directories(root_ / "TOOLS/SUB");
    environment_.set(kDriveMapVariable, "C=" + root_.string());
    std::string problem;
    ASSERT_TRUE(LoadDriveMapFromEnvironment("SCAN.EXE", problem)) << problem;
    old_ = fs::current_path();
    fs::current_path(root_ / "WORK");
    makeFile("WORK/A.COM", "first file");
    makeFile("WORK/B.EXE", "second file");
    makeFile("TOOLS/SUB/C.DAT", "third file");
  }
  void TearDown() override {
    // Step out of WORK before the tree is deleted, so that the process is not left in a directory
    // that no longer exists.
    fs::current_path(old_);
    fs::remove_all(root_);
    ResetShell();
  }

  std::string host(const std::string& relative) const { return (root_ / relative).string(); }
  // Replaces the whole contents but keeps the mode of an existing file. The temporary stream
  // closes at the end of the statement, so the bytes are written before the next call reads them.
  // The parent directory must exist, as a stream creates none.
  void makeFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  // Sorts by directory first and by name second, because directory iteration has no fixed order
  // and a sort of whole paths could put a subdirectory between two files of its parent. Here
  // TOOLS/SUB comes before WORK, which fixes the order of the expected lines. The list is complete
  // before the first file is validated, so files written during the walk are not visited.
  std::vector<std::string> regularFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (entry.is_regular_file() && !entry.is_symlink())
        files.emplace_back(entry.path().parent_path().string(), entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> paths;
    for (const auto& [dir, name] : files) paths.push_back(dir + "/" + name);
    return paths;
  }

  // Takes one run from start to finish. If StartValidation returns null, Started stays false,
  // Problem holds the reason and nothing is visited.
  WalkResult walk(ValidationAction action, const std::string& named = "", const std::string& exclusions = "") {
    WalkResult result;
    ValidationRun* run = StartValidation(action, named, exclusions, result.Problem);
    result.Started = run != nullptr;
    if (!run) return result;
    for (const std::string& path : regularFiles()) {
      ValidationNote note = ValidateFile(*run, path, HostToDos(path));
      // Collected before the test for an empty Line, since a file with nothing to say about itself
      // can still bring news of a check file.
      for (std::string& line : note.CheckFileLines) result.CheckFileLines.push_back(std::move(line));
      if (note.Line.empty()) continue;
      result.Lines.push_back(note.Line);
      result.AllLinesProblems = result.AllLinesProblems && note.Problem;
    }
    // Read before FinishValidation, the last call that is given the run; the counts the tests
    // expect must therefore be complete by then, even for the directory still open.
    result.Counts = CountsOf(*run);
    result.Finished = FinishValidation(run, result.Problem);
    return result;
  }

  fs::path root_, old_;
  ScopedEnvironment environment_;
};

// One row per flavour of per-directory check file, so that the same test body covers both. The
// RD/AV row checks with CheckAll, which accepts AV records as well as those with recovery data.
struct Kind {
  const char* name;
  ValidationAction add, check, remove;
  const char* file;
  const char* header;
};
const Kind kKinds[] = {
    {"AV", ValidationAction::AddAv, ValidationAction::CheckAv, ValidationAction::RemoveAv, "ZVCODES.AV", kAvHeader},
    {"RD/AV", ValidationAction::AddRdAv, ValidationAction::CheckAll, ValidationAction::RemoveRdAv, "ZVCODES.RD",
     kRdHeader},
};

// Runs the whole life of the records twice in one tree. The AV round has to remove its files
// completely, or CheckAll in the second round would find them too.
TEST_F(Validation, AddVerifyChangeAndRemove) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WalkResult added = walk(kind.add);
    ASSERT_TRUE(added.Finished) << added.Problem;
    EXPECT_EQ(added.Counts.Added, 3u);
    EXPECT_TRUE(added.Lines.empty()) << "adds say nothing per file";
    const std::string text = FileText(host(std::string("WORK/") + kind.file));
    EXPECT_EQ(text.rfind(kind.header, 0), 0u) << text;
    // A record starts with the SHA-256 digest in hex and the size in bytes; "first file" has 10
    // characters, hence the 10 between blanks.
    EXPECT_NE(text.find(Sha256HexOf("first file") + " 10 "), std::string::npos) << text;
    EXPECT_NE(text.find(" A.COM\r\n"), std::string::npos) << "CR LF lines: " << text;
    EXPECT_TRUE(fs::exists(host(std::string("TOOLS/SUB/") + kind.file)));

    WalkResult unchanged = walk(kind.check);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(unchanged.Lines.empty()) << unchanged.Lines.front();
    EXPECT_EQ(unchanged.Counts.Verified, 3u);
    EXPECT_EQ(unchanged.Counts.Changed, 0u);

    // The new text has 11 bytes like the old one, so a comparison of sizes alone would miss the
    // change.
    makeFile("WORK/B.EXE", "second filE");
    WalkResult changed = walk(kind.check);
    ASSERT_EQ(changed.Lines.size(), 1u);
    // Finding the text at position 0 makes this a test of the beginning only, because records with
    // recovery data add a list of what changed at the end.
    EXPECT_EQ(changed.Lines[0].rfind("C:\\WORK\\B.EXE has been changed since its validation code was added", 0), 0u)
        << changed.Lines[0];
    EXPECT_TRUE(changed.AllLinesProblems);
    EXPECT_EQ(changed.Counts.Verified, 2u);
    EXPECT_EQ(changed.Counts.Changed, 1u);

    fs::remove(host("WORK/A.COM"));
    WalkResult removed = walk(kind.remove);
    ASSERT_TRUE(removed.Finished) << removed.Problem;
    // The three are A.COM, which no longer exists, B.EXE, whose contents no longer match, and
    // C.DAT; neither a missing nor a changed file keeps its record.
    EXPECT_EQ(removed.Counts.Removed, 3u) << "the record of a file that is gone goes too";
    EXPECT_FALSE(fs::exists(host(std::string("WORK/") + kind.file)));
    EXPECT_FALSE(fs::exists(host(std::string("TOOLS/SUB/") + kind.file)));
    // Put back the starting contents for the next row.
    makeFile("WORK/A.COM", "first file");
    makeFile("WORK/B.EXE", "second file");
  }
}

// The recovery data says what changed; a new time or mode alone leaves the
// contents valid.
struct ChangeCase {
  const char* name;
  const char* bytes;
  mode_t mode;
  time_t secondsLater;
  // The ending expected after the message, or null when the file must still count as verified.
  const char* want;
};
// When the size differs, it is reported in place of the contents: "second file!" has 12 bytes
// against 11 and gives (size). Mode and time appear only beside one of these, so the last two rows
// expect no line.
const ChangeCase kChanges[] = {
    {"a byte", "second filE", 0644, 0, " (contents)"},
    {"longer", "second file!", 0644, 0, " (size)"},
    {"a byte and the mode", "second filE", 0755, 0, " (contents, mode)"},
    {"longer and later", "second file!", 0644, 5, " (size, time)"},
    {"the mode only", "second file", 0600, 0, nullptr},
    {"the time only", "second file", 0644, 5, nullptr},
};

TEST_F(Validation, RecoveryDataTellsWhatChanged) {
  for (const ChangeCase& c : kChanges) {
    SCOPED_TRACE(c.name);
    // An earlier row may have left 0755 or 0600, and rewriting a file keeps its mode, so the mode
    // is set back before the new record is taken.
    chmod(host("WORK/B.EXE").c_str(), 0644);
    ASSERT_TRUE(walk(ValidationAction::AddRdAv).Finished);
    // Taken after the records are added and before the rewrite, so it holds the time that was
    // recorded.
    struct stat before {};
    ASSERT_EQ(stat(host("WORK/B.EXE").c_str(), &before), 0);
    makeFile("WORK/B.EXE", c.bytes);
    chmod(host("WORK/B.EXE").c_str(), c.mode);
    // Rewriting moves the modification time, which would add a time difference to every row.
    // Setting the old time back, plus secondsLater, leaves only the wanted change: 0 gives the
    // recorded time, 5 gives a file five seconds newer. utimensat takes the access time first.
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += c.secondsLater;
    ASSERT_EQ(utimensat(AT_FDCWD, host("WORK/B.EXE").c_str(), times, 0), 0);
    WalkResult checked = walk(ValidationAction::CheckAll);
    if (!c.want) {
      EXPECT_TRUE(checked.Lines.empty()) << checked.Lines.front();
      EXPECT_EQ(checked.Counts.Verified, 3u);
    } else {
      ASSERT_EQ(checked.Lines.size(), 1u);
      EXPECT_EQ(checked.Lines[0],
                std::string("C:\\WORK\\B.EXE has been changed since its validation code was added") + c.want);
    }
    makeFile("WORK/B.EXE", "second file");
  }
}

// One check file serves several directories here, so a bare name would not tell two files apart
// and the key is the full DOS path.
TEST_F(Validation, ANamedCheckFileKeysByFullPathAndIsNeverRecorded) {
  const std::string named = host("CHECKS.LST");
  std::string problem;
  // Checking needs the named file to exist and is refused at the start, while the add below
  // creates it.
  EXPECT_EQ(StartValidation(ValidationAction::CheckNamed, named, "", problem), nullptr);
  EXPECT_EQ(problem, "C:\\CHECKS.LST cannot be found");

  WalkResult added = walk(ValidationAction::AddNamed, named);
  ASSERT_TRUE(added.Finished) << added.Problem;
  EXPECT_EQ(added.Counts.Added, 3u) << "the check file itself is not among them";
  const std::string text = FileText(named);
  EXPECT_EQ(text.rfind(kRdHeader, 0), 0u);
  EXPECT_NE(text.find(" C:\\TOOLS\\SUB\\C.DAT\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("CHECKS.LST"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(host("WORK/ZVCODES.RD"))) << "no per-directory file";

  makeFile("TOOLS/SUB/C.DAT", "third filE");
  // CHECKS.LST now lies within the walked tree, yet the single line and the two verified files
  // show that it is passed over.
  WalkResult checked = walk(ValidationAction::CheckNamed, named);
  ASSERT_EQ(checked.Lines.size(), 1u);
  EXPECT_EQ(checked.Lines[0].rfind("C:\\TOOLS\\SUB\\C.DAT has been changed", 0), 0u) << checked.Lines[0];
  EXPECT_EQ(checked.Counts.Verified, 2u);

  WalkResult removed = walk(ValidationAction::RemoveNamed, named);
  ASSERT_TRUE(removed.Finished) << removed.Problem;
  EXPECT_EQ(removed.Counts.Removed, 3u);
  // Unlike a per-directory file, which is deleted with its last record, a named one keeps its
  // header.
  EXPECT_EQ(FileText(named), kRdHeader) << "a named file stays, empty";
}

TEST_F(Validation, TheExclusionListKeepsFilesUnrecorded) {
  // The list mixes what a user may type: blanks around a pattern, a wildcard, lower case and an
  // empty line. It must still match C.DAT and B.EXE, and the empty line must not match everything.
  makeFile("WORK/EXCLUDE.LST", "  *.dat \r\nb.exe\r\n\r\n");
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WalkResult added = walk(kind.add, "", host("WORK/EXCLUDE.LST"));
    ASSERT_TRUE(added.Finished) << added.Problem;
    // A.COM and the exclusion list itself remain. The count stays 2 in the second round, although
    // the AV file from the first round is then in WORK.
    EXPECT_EQ(added.Counts.Added, 2u);
    const std::string text = FileText(host(std::string("WORK/") + kind.file));
    EXPECT_NE(text.find(" A.COM\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" EXCLUDE.LST\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("B.EXE"), std::string::npos) << text;
    // With C.DAT excluded nothing is left to record in that directory, so no check file is
    // created, not even one with just a header.
    EXPECT_FALSE(fs::exists(host(std::string("TOOLS/SUB/") + kind.file)));
  }
  std::string problem;
  // A list that cannot be read stops the run at the start, rather than recording files the user
  // meant to leave out.
  EXPECT_EQ(StartValidation(ValidationAction::AddAv, "", host("WORK/NONE.LST"), problem), nullptr);
  EXPECT_NE(problem.find("NONE.LST cannot be read"), std::string::npos) << problem;
}

// NEW.COM never had a record and C.DAT loses its own with the deleted RD file. AV codes are then
// added for all files, so the two lines show that an AV record does not count as certified.
TEST_F(Validation, CertifyListsFilesWithoutRdAvRecords) {
  ASSERT_TRUE(walk(ValidationAction::AddRdAv).Finished);
  makeFile("WORK/NEW.COM", "new");
  fs::remove(host("TOOLS/SUB/ZVCODES.RD"));
  WalkResult avOnly = walk(ValidationAction::AddAv);
  ASSERT_TRUE(avOnly.Finished);
  WalkResult found = walk(ValidationAction::FindUncertified);
  EXPECT_EQ(found.Lines, (std::vector<std::string>{"C:\\TOOLS\\SUB\\C.DAT has no validation code",
                                                   "C:\\WORK\\NEW.COM has no validation code"}));
  EXPECT_TRUE(found.AllLinesProblems);
  EXPECT_EQ(found.Counts.Missing, 2u);
}

// The file is counted as missing but gets no line, whereas FindUncertified reports the same state
// as a problem.
TEST_F(Validation, AFileWithoutARecordIsSilentWhenChecked) {
  ASSERT_TRUE(walk(ValidationAction::AddAv).Finished);
  makeFile("WORK/NEW.COM", "new");
  WalkResult checked = walk(ValidationAction::CheckAll);
  EXPECT_TRUE(checked.Lines.empty()) << checked.Lines.front();
  EXPECT_EQ(checked.Counts.Verified, 3u);
  EXPECT_EQ(checked.Counts.Missing, 1u);
}

// Each row puts one bad line third in a check file, after a good record of
// A.COM: the bad line is reported once, the good record still counts.
struct DamageCase {
  const char* name;
  bool recoveryData;
  // The bad line without its CR LF, which the test adds.
  std::string line;
};
// Must stand above kDamage: objects in one source file are initialised from top to bottom, and the
// rows below are built from this string.
const std::string kDigest = Sha256HexOf("second file");
// The digest and the size 11 fit B.EXE apart from the fault a row names, so a reader that let the
// line through could count B.EXE as verified and give 2. 18446744073709551616 is 2 to the power
// 64, one more than an unsigned 64-bit number holds; 0689 has digits that octal lacks; 17777 is
// above 07777, the largest value of the twelve mode bits; substr(1) leaves 63 digits of 64.
const DamageCase kDamage[] = {
    {"digest not hex", false, std::string(64, 'g') + " 11 B.EXE"},
    {"digest short", false, kDigest.substr(1) + " 11 B.EXE"},
    {"size overflows", false, kDigest + " 18446744073709551616 B.EXE"},
    {"size signed", false, kDigest + " -11 B.EXE"},
    {"no key", false, kDigest + " 11"},
    {"empty key", false, kDigest + " 11 "},
    {"control byte in key", false, kDigest + " 11 B\x1B.EXE"},
    {"key too long", false, kDigest + " 11 " + std::string(5000, 'K')},
    {"no recovery data", true, kDigest + " 11 B.EXE"},
    {"mode not octal", true, kDigest + " 11 0689 1.000000000 B.EXE"},
    {"mode too large", true, kDigest + " 11 17777 1.000000000 B.EXE"},
    {"time without nanoseconds", true, kDigest + " 11 0644 1 B.EXE"},
    {"time overflows", true, kDigest + " 11 0644 99999999999999999999.000000000 B.EXE"},
    {"truncated", true, kDigest + " 11 0644"},
};

TEST_F(Validation, ADamagedLineIsReportedOnceAndTheRestStillWorks) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    // The time in this record is not that of A.COM, which does no harm, since a different time
    // alone leaves the contents valid.
    const std::string good = Sha256HexOf("first file") + " 10 " + (c.recoveryData ? "0644 5.000000000 " : "") + "A.COM";
    const std::string file = c.recoveryData ? "ZVCODES.RD" : "ZVCODES.AV";
    makeFile("WORK/" + file, std::string(c.recoveryData ? kRdHeader : kAvHeader) + good + "\r\n" + c.line + "\r\n");
    WalkResult checked = walk(c.recoveryData ? ValidationAction::CheckAll : ValidationAction::CheckAv);
    EXPECT_EQ(checked.CheckFileLines,
              std::vector<std::string>{"C:\\WORK\\" + file + " line 3 is damaged and left out"});
    EXPECT_EQ(checked.Counts.Verified, 1u);
    EXPECT_TRUE(checked.Lines.empty()) << checked.Lines.front();
    // A file left behind would be read again by a later row, because CheckAll looks at AV records
    // too.
    fs::remove(host("WORK/" + file));
  }
  makeFile("WORK/ZVCODES.AV", std::string(kAvHeader) + "\r\n" + Sha256HexOf("first file") + " 10 A.COM\r\n\x1A");
  WalkResult edited = walk(ValidationAction::CheckAv);
  EXPECT_TRUE(edited.CheckFileLines.empty()) << "a blank line or a final Ctrl-Z is no damage";
  EXPECT_EQ(edited.Counts.Verified, 1u);
}

// In either directory the existing entry must survive untouched and no record may be counted. The
// two notes come in walk order, TOOLS\SUB first.
TEST_F(Validation, AForeignOrUnreadableCheckFileIsLeftAlone) {
  makeFile("WORK/ZVCODES.AV", "some notes of the user\r\n");
  fs::create_directory(host("TOOLS/SUB/ZVCODES.AV"));
  WalkResult added = walk(ValidationAction::AddAv);
  EXPECT_EQ(added.CheckFileLines,
            (std::vector<std::string>{"C:\\TOOLS\\SUB\\ZVCODES.AV cannot be read; left alone",
                                      "C:\\WORK\\ZVCODES.AV is not a check file of this version; left alone"}));
  EXPECT_EQ(added.Counts.Added, 0u);
  EXPECT_EQ(FileText(host("WORK/ZVCODES.AV")), "some notes of the user\r\n");

  // The target has a proper header, so its contents give no reason to refuse it; only the link
  // does.
  makeFile("OUTSIDE.AV", kAvHeader);
  fs::remove(host("WORK/ZVCODES.AV"));
  fs::create_symlink(host("OUTSIDE.AV"), host("WORK/ZVCODES.AV"));
  walk(ValidationAction::AddAv);
  EXPECT_EQ(FileText(host("OUTSIDE.AV")), kAvHeader) << "a link is not followed";
}

// Check files written by an earlier build must read the same, so the bytes
// written for files of known contents, mode and time are fixed here. The
// large file crosses every read and hash block boundary.
TEST_F(Validation, WritesCheckFilesByteForByte) {
  std::string large;
  // The values repeat every 251 bytes, which does not divide any power of two, so blocks of such
  // sizes start at different points of the pattern and a swapped or repeated block changes the
  // digest. For example i = 36 gives 252 % 251 = 1.
  for (int i = 0; i < 200000; ++i) large += static_cast<char>(i * 7 % 251);
  makeFile("TOOLS/SUB/C.DAT", large);
  for (const char* file : {"WORK/A.COM", "WORK/B.EXE", "TOOLS/SUB/C.DAT"}) {
    // Set outright, because the mode of a new file depends on the umask.
    ASSERT_EQ(chmod(host(file).c_str(), 0640), 0);
    // Access and modification time differ on purpose: only the second may appear in a record, and
    // its nanoseconds use all nine digits.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, host(file).c_str(), times, 0), 0);
  }
  ASSERT_TRUE(walk(ValidationAction::AddAv).Finished);
  ASSERT_TRUE(walk(ValidationAction::AddRdAv).Finished);
  ASSERT_TRUE(walk(ValidationAction::AddNamed, host("CHECKS.LST")).Finished);
  const std::string a = "bf41cf94047f1a3443ca654a235bc8f830f7997da9b6f3b2b041a866bc6e3b6f 10 ";
  const std::string b = "54811cbc6c86311729b0a33e26c89087881b36b9ca3217d15cb5196e35f9a7e3 11 ";
  const std::string c = "ff41b7e9cc397e9de1484b9ba8bd73b47c1bdfbc363d738bde401789cca5ef56 200000 ";
  // Shared by the three files, as they were given the same mode and time; it stands between the
  // size and the key.
  const std::string rd = "0640 1234567890.123456789 ";
  // Records follow the order of the walk, so C.DAT in TOOLS\SUB comes before the files of WORK in
  // the named file.
  const std::pair<const char*, std::string> kWritten[] = {
      {"WORK/ZVCODES.AV", kAvHeader + a + "A.COM\r\n" + b + "B.EXE\r\n"},
      {"TOOLS/SUB/ZVCODES.RD", kRdHeader + c + rd + "C.DAT\r\n"},
      {"CHECKS.LST", kRdHeader + c + rd + "C:\\TOOLS\\SUB\\C.DAT\r\n" + a + rd + "C:\\WORK\\A.COM\r\n" + b + rd +
                         "C:\\WORK\\B.EXE\r\n"},
  };
  for (const auto& [file, want] : kWritten) EXPECT_EQ(FileText(host(file)), want) << file;
}

TEST_F(Validation, CheckFilesAreNeverRecorded) {
  // The second pass meets the files written by the first, which is when they could be recorded by
  // mistake.
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(walk(ValidationAction::AddAv).Finished);
  ASSERT_TRUE(walk(ValidationAction::AddRdAv).Finished);
  WalkResult again = walk(ValidationAction::AddAv);
  // By now the tree holds seven files, the three of the fixture and four check files, so 3 means
  // that the latter were left out.
  EXPECT_EQ(again.Counts.Added, 3u);
  for (const char* file : {"WORK/ZVCODES.AV", "WORK/ZVCODES.RD"})
    EXPECT_EQ(FileText(host(file)).find("ZVCODES"), std::string::npos) << file;
}

// Case does not matter, but base name and extension must both fit; $$$ belongs to the set because
// check files are saved by way of that name.
TEST_F(Validation, CheckFileNames) {
  const std::pair<const char*, bool> kNames[] = {
      {"ZVCODES.AV", true}, {"zvcodes.rd", true}, {"ZVCODES.$$$", true},
      {"ZVCODES.TXT", false}, {"ZVCODES", false}, {"A.AV", false},
  };
  for (const auto& [name, want] : kNames) EXPECT_EQ(IsCheckFileName(name), want) << name;
}

TEST_F(Validation, AFileThatIsNoRegularFileIsReportedNotRead) {
  // Opening a pipe for reading normally waits for a writer, so a run that tried to read this one
  // would hang the test.
  ASSERT_EQ(mkfifo(host("WORK/PIPE.COM").c_str(), 0600), 0);
  fs::create_symlink(host("WORK/A.COM"), host("WORK/LINK.COM"));
  std::string problem;
  ValidationRun* run = StartValidation(ValidationAction::AddAv, "", "", problem);
  ASSERT_NE(run, nullptr);
  for (const char* name : {"PIPE.COM", "LINK.COM"}) {
    // Called directly because regularFiles() leaves out pipes and links.
    const ValidationNote note = ValidateFile(*run, host(std::string("WORK/") + name), std::string("C:\\WORK\\") + name);
    EXPECT_EQ(note.Line, std::string("C:\\WORK\\") + name + " cannot be read for its validation code");
    EXPECT_TRUE(note.Problem);
  }
  EXPECT_EQ(CountsOf(*run).Added, 0u);
  EXPECT_TRUE(FinishValidation(run, problem)) << problem;
  EXPECT_FALSE(fs::exists(host("WORK/ZVCODES.AV")));
}

// Steps through a run by hand to see when files appear: the move to TOOLS\SUB writes the records
// of WORK, and FinishValidation writes those of the last directory.
TEST_F(Validation, ADirectoryIsWrittenWhenTheWalkLeavesIt) {
  std::string problem;
  ValidationRun* run = StartValidation(ValidationAction::AddAv, "", "", problem);
  ASSERT_NE(run, nullptr);
  ValidateFile(*run, host("WORK/A.COM"), "C:\\WORK\\A.COM");
  EXPECT_FALSE(fs::exists(host("WORK/ZVCODES.AV"))) << "kept while the walk is in the directory";
  ValidateFile(*run, host("TOOLS/SUB/C.DAT"), "C:\\TOOLS\\SUB\\C.DAT");
  EXPECT_TRUE(fs::exists(host("WORK/ZVCODES.AV")));
  EXPECT_TRUE(FinishValidation(run, problem)) << problem;
  EXPECT_TRUE(fs::exists(host("TOOLS/SUB/ZVCODES.AV")));
}

TEST_F(Validation, ACheckFileThatCannotBeWrittenFailsTheFinish) {
  // Root may write anywhere, but not create a file where a directory is.
  fs::create_directory(host("WORK/ZVCODES.$$$"));
  WalkResult added = walk(ValidationAction::AddAv);
  EXPECT_FALSE(added.Finished);
  // The problem names the check file the user knows, not ZVCODES.$$$, whose place is taken. WORK
  // is the last directory of the walk, so its write falls to FinishValidation.
  EXPECT_EQ(added.Problem.rfind("C:\\WORK\\ZVCODES.AV cannot be written", 0), 0u) << added.Problem;
  EXPECT_TRUE(fs::exists(host("TOOLS/SUB/ZVCODES.AV"))) << "the other directory is written";
}

}  // namespace
