// SCAN.EXE, NETSCAN.EXE and CLEAN.EXE as the shell starts them, against
// the real engine with our own signatures, in a drive map of their own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/reset.h"
#include "dos/textfile.h"
#include "scanner/virusreport.h"
#include "scanner/window.h"
#include "setup/state.h"
#include "support/clamd_fixture.h"
#include "support/fake_clamd.h"
#include "support/file_text.h"
#include "support/run_program.h"
#include "support/infected_files.h"

namespace {

namespace fs = std::filesystem;

// A drive C: of the test's own with C:\WORK as the current directory, our
// database only, and a quarantine beside it.
class ProgramTree {
 protected:
  // Has to run inside a test, because the running test's name goes into the directory's name. The
  // process number keeps test processes that run side by side apart.
  void makeTree() {
    root_ = fs::temp_directory_path() / ("zorvalink-outside-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier process with the same number would otherwise be scanned and
    // counted.
    fs::remove_all(root_);
    fs::create_directories(root_ / "c/WORK/SUB");
  }
  void removeTree() { fs::remove_all(root_); }

  std::string host(const std::string& relative) const { return (root_ / relative).string(); }
  // Replaces a file that is already there, which the validation code test relies on. Binary mode
  // keeps "\r\n" as written. The directory must exist, since a stream does not create it.
  void plain(const std::string& relative, const std::string& bytes = "a clean program") const {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  void infected(const std::string& relative, const std::string& virus) const {
    const fs::path path = root_ / relative;
    WriteInfected(path.parent_path().string(), path.filename().string(), virus);
  }

  // `clamd` is the daemon's address, "" for the engine in the program.
  // `extra`: more environment settings, "NAME=value".
  ProgramResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& clamd = "", int asUser = -1, const std::vector<std::string>& extra = {}) const {
    // The databases, quarantine and cache are the tree's own or named by the test, so a run
    // depends on neither the user's settings nor another test. The members are read at each call,
    // so a test can change databases_ or ageLimit_ between two runs.
    std::vector<std::string> environment = {
        "ZORVALIN_DRIVES=C=" + host("c"), "ZORVALIN_DATABASES=" + databases_,
        "ZORVALIN_QUARANTINE=" + host("quarantine"), "ZORVALIN_CLAMD=" + clamd,
        "XDG_CACHE_HOME=" + host("cache"), "ZORVALIN_SIGNATURE_AGE=" + ageLimit_, "ZORVALIN_EXCLUDE="};
    // Added at the end: tests repeat a name here, such as ZORVALIN_QUARANTINE, and count on their
    // value winning over the one above.
    environment.insert(environment.end(), extra.begin(), extra.end());
    // The run starts in the host directory of C:\WORK, which is why "." and relative names in the
    // tests mean that directory.
    return RunProgram(std::string(ZORVALINK_OUTSIDE_DIR) + "/" + program, arguments, environment, host("c/WORK"),
                      asUser);
  }

  // Reads the report with MatchVirusLines, so the tests see the entries that parser recognises and
  // not just matching text.
  std::vector<ReportedVirus> reportedViruses(const std::string& report) const {
    return MatchVirusLines(SplitTextLines(FileText(host(report))));
  }

  // Two infected files, one in a subdirectory, and a clean one.
  void mixedTree() const {
    infected("c/WORK/GAME.COM", "Kestrel");
    infected("c/WORK/SUB/EICAR.COM", "Eicar");
    plain("c/WORK/CLEAN.EXE");
  }

  // EICAR where only a scan of program files by their contents finds it:
  // in a zip, in a tar.gz, in a script with neither an execute bit nor a
  // program's name; and in a text file, which is data.
  void downloadsTree() const {
    // PACK exists just long enough to be packed. It gives the tar file an entry with a directory
    // in its name.
    fs::create_directories(root_ / "c/WORK/DL/PACK");
    infected("c/WORK/DL/PACK/EICAR.COM", "Eicar");
    const std::string dl = host("c/WORK/DL");
    // The -j option drops directories, so the zip holds plain EICAR.COM. Going through env finds
    // zip and tar on the PATH.
    ASSERT_EQ(RunProgram("/usr/bin/env", {"zip", "-qj", dl + "/EICAR.ZIP", dl + "/PACK/EICAR.COM"}).Status, 0);
    ASSERT_EQ(RunProgram("/usr/bin/env", {"tar", "-czf", dl + "/PACK.TGZ", "-C", dl, "PACK"}).Status, 0);
    // The loose copy has to go, or the scan would report it beside the two archives.
    fs::remove_all(root_ / "c/WORK/DL/PACK");
    // This file and README.TXT both carry the marker as text; the "#!" line is what sets this one
    // apart from data.
    plain("c/WORK/DL/SETUP.SH", "#!/bin/sh\necho " + MarkerText("Eicar") + "\n");
    infected("c/WORK/DL/README.TXT", "Eicar");
  }

  // Scans C:\WORK\DL and gives the names of the files found infected.
  std::vector<std::string> foundInDownloads(const std::string& allFiles, const std::string& clamd = "") const {
    // `allFiles` is "" or "/A" and is joined between two switches, giving "/NOMEM/A/REPORT". The
    // report lies beside DL and not in it, so a later run does not scan it. Tests call this
    // several times, and their exact lists require each run to replace the report before it.
    const ProgramResult r = run("SCAN.EXE", {"C:\\WORK\\DL", "/NOMEM" + allFiles + "/REPORT", "C:\\WORK\\DL.RPT"}, clamd);
    EXPECT_EQ(r.Status, 1) << r.Output;
    std::vector<std::string> files;
    for (const ReportedVirus& virus : reportedViruses("c/WORK/DL.RPT")) files.push_back(virus.File);
    return files;
  }

  // A sparse file far larger than the limit it is scanned with, the marker
  // at its start.
  void largeFile(const std::string& relative) const {
    // The marker must be written first and the file lengthened after it. Growing the file adds
    // zero bytes that take up no disk space, so 3 MB costs next to nothing.
    infected(relative, "Eicar");
    fs::resize_file(root_ / relative, 3 * 1024 * 1024);
  }

  fs::path root_;
  // A list may hold several entries joined with ":", and an entry may be a directory.
  std::string databases_ = ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB";
  std::string ageLimit_;
};

// README.TXT is left out, because a text file is data to the default scan. The lists are compared
// in order, so they follow the order of the report.
const std::vector<std::string> kFoundByDefault = {"C:\\WORK\\DL\\EICAR.ZIP", "C:\\WORK\\DL\\PACK.TGZ",
                                                  "C:\\WORK\\DL\\SETUP.SH"};
const std::vector<std::string> kFoundWithA = {"C:\\WORK\\DL\\EICAR.ZIP", "C:\\WORK\\DL\\PACK.TGZ",
                                              "C:\\WORK\\DL\\README.TXT", "C:\\WORK\\DL\\SETUP.SH"};
// A limit of 1 MB against the 3 MB that largeFile makes.
const std::vector<std::string> kLowLimit = {"ZORVALIN_MAX_FILESIZE=1M"};

// What a scan says of a file over the size limit, whichever engine reads.
void ExpectNotScannedCompletely(const ProgramResult& r) {
  // Expects a tree with a clean OK.COM and an oversized BIG.EXE. The large file must count as
  // incomplete, not as scanned, and the closing line must not call the disk free of viruses.
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\BIG.EXE - not scanned completely: larger than the 1 MB limit"), std::string::npos)
      << r.Output;
  // The blank after the 1 keeps a count such as 10 from matching.
  EXPECT_NE(r.Output.find("Files scanned:         1 "), std::string::npos) << "only OK.COM\n" << r.Output;
  EXPECT_NE(r.Output.find("Files not scanned completely: 1"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("The scan was incomplete"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("No viruses were found"), std::string::npos) << r.Output;
}

class OutsidePrograms : public ::testing::Test, protected ProgramTree {
 protected:
  void SetUp() override {
    ResetShell();
    makeTree();
  }
  // GoogleTest calls this after a failed fatal assertion too, so the tree does not outlive its
  // test.
  void TearDown() override { removeTree(); }
};

// A tree the walk cannot go all the way down is no whole scan: the closing
// line says so and the status is 2, never "No viruses were found".
// Directories `name` inside each other, `count` deep, made relative to each
// other: a path past the host's limit has no name to make them by.
void NestDirectories(const std::string& hostDir, const std::string& name, int count) {
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < count && fd >= 0; ++i) {
    // The result is not looked at, because a directory that could not be made shows up in the
    // openat that follows.
    mkdirat(fd, name.c_str(), 0755);
    const int inner = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The outer directory is closed as soon as the inner one is open, so depth does not use up
    // descriptors. A failed openat leaves -1, which ends the loop and fails the assertion after
    // it.
    close(fd);
    fd = inner;
  }
  ASSERT_GE(fd, 0) << name;
  close(fd);
}

// A tree the walk cannot go all the way down is no whole scan: the closing
// line says so and the status is 2, never "No viruses were found".
TEST_F(OutsidePrograms, TooDeepOrTooLongIsAnIncompleteScan) {
  // Each case crosses one limit and stays within the other. 205 levels of "d" add 410 bytes to the
  // path, and 18 levels of a 250-byte name add 18 * 251 = 4,518 bytes.
  const struct {
    const char* name;
    std::string directory;
    int count;
    const char* message;
  } cases[] = {
      {"deeper than 200", "d", 205, "lies too deep to be scanned"},
      {"longer than 4,096 bytes", std::string(250, 'n'), 18, "has a path longer than 4,096 bytes and is not scanned"},
  };
  // rm walks relative to each directory; a path this long has no name to give.
  const auto removeDeep = [this] { RunProgram("/bin/rm", {"-rf", "DEEP"}, {}, host("c/WORK")); };
  for (const auto& c : cases) {
    // Clears the first case's tree before the second. On the first pass there is nothing to
    // remove, and rm -f accepts that.
    removeDeep();
    fs::create_directories(root_ / "c/WORK/DEEP");
    NestDirectories(host("c/WORK/DEEP"), c.directory, c.count);
    const ProgramResult r = run("SCAN.EXE", {"C:\\WORK\\DEEP", "/SUB/NOMEM"});
    EXPECT_EQ(r.Status, 2) << c.name << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << c.name << "\n" << r.Output;
    EXPECT_NE(r.Output.find("The scan was incomplete: not every file was scanned."), std::string::npos) << c.name;
    EXPECT_EQ(r.Output.find("No viruses were found."), std::string::npos) << c.name;
  }
  // Removed here so that TearDown meets paths of ordinary length.
  removeDeep();
}

TEST_F(OutsidePrograms, ScanFindsTheVirusesAndWritesTheLinesAutoCleanReads) {
  mixedTree();
  const ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\VIRUSCAN.RPT"});
  EXPECT_EQ(r.Status, 1) << r.Output;
  const auto viruses = reportedViruses("c/WORK/VIRUSCAN.RPT");
  ASSERT_EQ(viruses.size(), 2u) << FileText(host("c/WORK/VIRUSCAN.RPT"));
  EXPECT_EQ(viruses[0].File, "C:\\WORK\\GAME.COM");
  // The brackets belong to the tag in the report; CLEAN.EXE accepts the tag in the same form.
  EXPECT_EQ(viruses[0].Tag, "[Kestrel]");
  EXPECT_EQ(viruses[1].File, "C:\\WORK\\SUB\\EICAR.COM");
  EXPECT_EQ(viruses[1].Tag, "[Eicar]");
  const std::string report = FileText(host("c/WORK/VIRUSCAN.RPT"));
  EXPECT_EQ(report.find("CLEAN.EXE"), std::string::npos) << "a clean file is not reported";
  // Looks for the line ends in the raw bytes, since splitting the text into lines would hide them.
  EXPECT_NE(report.find("\r\n"), std::string::npos) << "the report is a DOS text file";
}

// A clean result with test signatures only must never pass for a real check:
// the console (the shell's run window and batch output) and the report say so.
TEST_F(OutsidePrograms, TestSignaturesOnlyAreNamedAndWarnedOfOnConsoleAndReport) {
  mixedTree();
  // One run for each program: SCAN over files, NETSCAN over the running programs alone, and CLEAN
  // for a tag that no file in the tree carries, so that nothing is moved.
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    const char* report;
  } kRuns[] = {{"SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\VIRUSCAN.RPT"}, "c/WORK/VIRUSCAN.RPT"},
               {"NETSCAN.EXE", {"NUL", "/REPORT", "C:\\WORK\\NET.RPT"}, "c/WORK/NET.RPT"},
               {"CLEAN.EXE", {".\\", "[Marmot]", "/REPORT", "C:\\WORK\\VIRCLEAN.RPT"}, "c/WORK/VIRCLEAN.RPT"}};
  for (const auto& r : kRuns) {
    const ProgramResult result = run(r.program, r.arguments);
    const std::string report = FileText(host(r.report));
    // The same phrases must stand in both texts, so a warning that reached just one of them fails
    // here.
    for (const std::string& text : {result.Output, report}) {
      EXPECT_NE(text.find("Signatures loaded: 6"), std::string::npos) << r.program << ": " << text;
      EXPECT_NE(text.find("  VIRSIG.NDB, file of "), std::string::npos) << r.program << ": " << text;
      EXPECT_NE(text.find("WARNING: Only Zorvalink's built-in test signatures are loaded: this scan"), std::string::npos)
          << r.program << ": " << text;
      EXPECT_NE(text.find("  Signatures:            6 (test signatures only)"), std::string::npos)
          << r.program << ": " << text;
    }
  }
}

// A database whose file is older than the limit is named old; a longer
// limit set in the environment quiets it.
TEST_F(OutsidePrograms, AnOldNewestDatabaseIsWarnedOf) {
  mixedTree();
  fs::create_directories(root_ / "db");
  // The same signatures under another name are no longer taken for our own, so this copy counts as
  // a real database and its age matters.
  fs::copy_file(ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB", root_ / "db/site.ndb");
  fs::last_write_time(root_ / "db/site.ndb", fs::file_time_type::clock::now() - std::chrono::hours(24 * 12));
  // VIRSIG.NDB is loaded beside it, yet the expected age is that of site.ndb.
  databases_ = host("db") + ":" ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB";
  ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM"});
  EXPECT_NE(r.Output.find("  site.ndb, file of "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Newest database: 12 days old"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("WARNING: The newest signature database is 12 days old (the limit is 7 days"),
            std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("test signatures"), std::string::npos) << r.Output;
  // 12 days lies between the usual limit of 7 and this one, so the second run differs from the
  // first in the limit alone.
  ageLimit_ = "14";
  r = run("SCAN.EXE", {".", "/SUB/NOMEM"});
  EXPECT_EQ(r.Output.find("WARNING"), std::string::npos) << r.Output;
}

TEST_F(OutsidePrograms, ADamagedDatabaseIsNamedNotOnlyItsDirectory) {
  mixedTree();
  fs::create_directories(root_ / "db");
  // "zz" is not hexadecimal, so the library refuses the signature. The setting names the
  // directory, and the message has to name the file inside it.
  std::ofstream(root_ / "db/broken.ndb") << "Broken:0:*:zz\n";
  databases_ = host("db");
  const ProgramResult r = run("SCAN.EXE", {".", "/NOMEM", "/REPORT", "C:\\WORK\\VIRUSCAN.RPT"});
  EXPECT_EQ(r.Status, 2) << r.Output;
  for (const std::string& text : {r.Output, FileText(host("c/WORK/VIRUSCAN.RPT"))})
    EXPECT_NE(text.find("The signature database " + host("db/broken.ndb") + " cannot be loaded"), std::string::npos)
        << text;
}

TEST_F(OutsidePrograms, SwitchesChooseWhatIsScanned) {
  infected("c/WORK/SUB/DEEP.EXE", "Marmot");
  infected("c/WORK/LETTER.DOC", "Quokka");
  struct Case {
    std::vector<std::string> tail;
    int status;
    const char* found;
  };
  // DEEP.EXE lies in a subdirectory and LETTER.DOC is no program, so the first case finds neither
  // and gives 0. /SUB reaches the first; /A, or /E with the extension, takes in the second. The
  // rows also cover switches joined to the path, switches in small letters and a bare drive.
  const Case kCases[] = {
      {{"C:\\WORK", "/NOMEM"}, 0, ""},
      {{"C:\\WORK", "/SUB/NOMEM"}, 1, "Marmot"},
      {{"C:\\WORK/NOMEM/A"}, 1, "Quokka"},
      {{"C:\\WORK/NOMEM/E", "doc", "/FAST"}, 1, "Quokka"},
      {{"C:", "/nomem/sub/a"}, 1, "Marmot"},
  };
  for (const Case& c : kCases) {
    const ProgramResult r = run("SCAN.EXE", c.tail);
    EXPECT_EQ(r.Status, c.status) << c.tail[0] << "\n" << r.Output;
    // A case with no name to look for is judged by its status.
    if (*c.found) {
      EXPECT_NE(r.Output.find(c.found), std::string::npos) << r.Output;
    }
  }
}

TEST_F(OutsidePrograms, TheDefaultScanFindsCodeInArchivesAndScriptsAndAFindsDataToo) {
  downloadsTree();
  EXPECT_EQ(foundInDownloads(""), kFoundByDefault);
  EXPECT_EQ(foundInDownloads("/A"), kFoundWithA);
}

TEST_F(OutsidePrograms, AFileOverTheSizeLimitIsNotScannedCompletelyNeverClean) {
  plain("c/WORK/OK.COM");
  largeFile("c/WORK/BIG.EXE");
  // BIG.EXE does hold the marker, so status 2 here, not 1, shows that an unfinished file is not
  // reported as infected either.
  ExpectNotScannedCompletely(run("SCAN.EXE", {"C:\\WORK", "/NOMEM"}, "", -1, kLowLimit));
  const ProgramResult clean = run("CLEAN.EXE", {"C:\\WORK", "/GENERIC"}, "", -1, kLowLimit);
  EXPECT_EQ(clean.Status, 2) << clean.Output;
  EXPECT_NE(clean.Output.find("BIG.EXE - not scanned completely"), std::string::npos) << clean.Output;
  // Within ClamAV's own limits it is read, and the marker found.
  EXPECT_EQ(run("SCAN.EXE", {"C:\\WORK", "/NOMEM"}).Status, 1);
  // A limit that is not a number refuses the run and is quoted back, instead of being replaced by
  // a default.
  const ProgramResult wrong = run("SCAN.EXE", {"C:\\WORK", "/NOMEM"}, "", -1, {"ZORVALIN_MAX_FILES=many"});
  EXPECT_EQ(wrong.Status, 2) << wrong.Output;
  EXPECT_NE(wrong.Output.find("ZORVALIN_MAX_FILES=many is not a number"), std::string::npos) << wrong.Output;
}

TEST_F(OutsidePrograms, ErrorsGiveStatusTwoAndTheScanGoesOn) {
  plain("c/WORK/OK.COM");
  // Opening a FIFO that nobody writes to would block, so a scan that tried to read this one would
  // hang.
  ASSERT_EQ(mkfifo(host("c/WORK/PIPE.COM").c_str(), 0644), 0);
  fs::create_symlink(host("c/WORK/GONE"), root_ / "c/WORK/DANGLING.COM");
  // The link leads back to the directory above it, so a walk that followed it would go round in
  // circles.
  fs::create_directory_symlink(root_ / "c/WORK", root_ / "c/WORK/SUB/LOOP");
  // A FIFO is passed by, a link that leads nowhere is a line but names no
  // file to fail on, and a link loop is not followed.
  ProgramResult r = run("SCAN.EXE", {"C:\\WORK", "/SUB/NOMEM"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("DANGLING.COM"), std::string::npos) << r.Output;

  // A target that does not exist turns the status to 2, but the other target is still scanned and
  // summed up.
  r = run("SCAN.EXE", {"C:\\WORK", "C:\\NOWHERE", "/SUB/NOMEM"});
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("C:\\NOWHERE"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Files scanned:"), std::string::npos) << "the summary still comes";

  infected("c/WORK/SUB/BAD.COM", "Wombat");
  r = run("SCAN.EXE", {"C:\\WORK", "C:\\NOWHERE", "/SUB/NOMEM"});
  EXPECT_EQ(r.Status, 1) << "a virus outranks the errors\n" << r.Output;

  r = run("SCAN.EXE", {"C:\\WORK", "/SUB/NOSUCH"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Output.find("/NOSUCH"), std::string::npos) << r.Output;
  // A file of extra signatures that is missing is an error too; the scan does not quietly go on
  // without it.
  r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM/EXT", "C:\\WORK\\MISSING.DAT"});
  EXPECT_EQ(r.Status, 2) << r.Output;
}

TEST_F(OutsidePrograms, AFileThatCannotBeReadIsALineAndStatusTwo) {
  plain("c/WORK/OK.COM");
  plain("c/WORK/LOCKED.COM");
  chmod(host("c/WORK/LOCKED.COM").c_str(), 0);
  // Root reads every file, so the scan runs as nobody then, who must be
  // able to reach the tree whatever the umask.
  const int asUser = getuid() == 0 ? 65534 : -1;
  for (const fs::path& dir : {root_, root_ / "c", root_ / "c/WORK"})
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // plain() creates files under the umask, which may deny others, so OK.COM is opened to them by
  // name. LOCKED.COM then stays the one file that fails.
  fs::permissions(root_ / "c/WORK/OK.COM", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // No report is asked for: with the modes set above, another user cannot create a file in
  // C:\WORK.
  const ProgramResult r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM"}, "", asUser);
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\LOCKED.COM - not readable"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Files scanned:         1 "), std::string::npos) << "only OK.COM was read\n" << r.Output;
  EXPECT_NE(r.Output.find("The scan was incomplete: not every file was scanned."), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("No viruses were found."), std::string::npos) << r.Output;
}

TEST_F(OutsidePrograms, ParameterFileAndExtraSignaturesAsTheShellWritesThem) {
  infected("c/WORK/SUB/SETUP.EXE", "Tapir");
  fs::copy_file(ZORVALINK_OUTSIDE_DIR "/ZORVALIN.DAT", root_ / "c/WORK/ZORVALIN.DAT");
  // The switches stand on the first line and the target on the second. The report's name ends
  // where the next "/" begins, with no blank between them.
  std::ofstream(root_ / "c/WORK/VIRUSCAN.PAR", std::ios::binary)
      << "/NOMEM/SUB/NOPAUSE/REPORT C:\\WORK\\VIRUSCAN.RPT/NOPAUSE\r\nC:\\WORK\\\r\n";
  EXPECT_EQ(run("SCAN.EXE", {"@C:\\WORK\\VIRUSCAN.PAR"}).Status, 0) << "Tapir is only in the extra file";
  std::ofstream(root_ / "c/WORK/VIRUSCAN.PAR", std::ios::binary)
      << "/NOMEM/SUB/EXT C:\\WORK\\ZORVALIN.DAT/NOPAUSE/REPORT C:\\WORK\\VIRUSCAN.RPT/NOPAUSE\r\nC:\\WORK\\\r\n";
  // The second run adds /EXT and nothing else, so finding Tapir now shows that the extra file was
  // loaded and used.
  const ProgramResult r = run("SCAN.EXE", {"@C:\\WORK\\VIRUSCAN.PAR"});
  EXPECT_EQ(r.Status, 1) << r.Output;
  const auto viruses = reportedViruses("c/WORK/VIRUSCAN.RPT");
  ASSERT_EQ(viruses.size(), 1u);
  EXPECT_EQ(viruses[0].Tag, "[Tapir]");
}

// Starts a copy of a harmless program, which runs until it is killed.
pid_t startSleeper(const std::string& program) {
  const pid_t sleeper = fork();
  if (sleeper == 0) {
    // The argument is a number of seconds, so a sleeper that is not stopped still ends by itself.
    execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
    // Reached when execl fails. _exit leaves without running the exit handlers and destructors of
    // the test program that the child is a copy of.
    _exit(127);
  }
  // Gives the child time to reach execl; until then it still counts as a copy of the test program
  // and not as the sleeper.
  usleep(100000);
  return sleeper;
}

void stopSleeper(pid_t sleeper) {
  kill(sleeper, SIGKILL);
  // Collects the process, so that it has really ended when this returns. The file can be written
  // to again then, which Linux refuses while a program is running from it.
  waitpid(sleeper, nullptr, 0);
}

TEST_F(OutsidePrograms, MemoryMeansTheRunningPrograms) {
  const std::string program = host("c/WORK/SLEEPER");
  fs::copy_file("/bin/sleep", program);
  {
    // Bytes after the end of the program are ignored when it is loaded, so it still runs. The
    // block closes the stream, because a file open for writing cannot be started.
    std::ofstream(program, std::ios::binary | std::ios::app) << MarkerText("Ocelot");
  }
  chmod(program.c_str(), 0755);
  const pid_t sleeper = startSleeper(program);
  const ProgramResult r = run("NETSCAN.EXE", {"NUL", "/M", "/BELL", "/CHKHI"});
  // Stopped before the checks, so that no failed check can leave it running.
  stopSleeper(sleeper);
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\SLEEPER"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("NETSCAN.EXE"), std::string::npos) << "the banner names the program";
  EXPECT_TRUE(fs::exists(program)) << "a running program is never moved away";
}

TEST_F(OutsidePrograms, AProgramRememberedCleanIsReadAgainOnceItChanges) {
  const std::string program = host("c/WORK/SLEEPER");
  fs::copy_file("/bin/sleep", program);
  chmod(program.c_str(), 0755);
  // Other tests may run infected programs of their own at the same time,
  // so only this one's line is looked for.
  pid_t sleeper = startSleeper(program);
  ProgramResult r = run("SCAN.EXE", {"NUL"});
  stopSleeper(sleeper);
  // The status is not checked here, because other running programs may influence it.
  EXPECT_EQ(r.Output.find("C:\\WORK\\SLEEPER"), std::string::npos) << r.Output;
  // The record of programs found clean lies below the run's own cache directory. Without it the
  // second half would not show that a remembered program is read again.
  EXPECT_TRUE(fs::exists(root_ / "cache/zorvalink/memory-clean"));
  {
    std::ofstream(program, std::ios::binary | std::ios::app) << MarkerText("Wombat");
  }
  // Same path as before but with the marker appended, so a record that went by the path alone
  // would wrongly pass it.
  sleeper = startSleeper(program);
  r = run("SCAN.EXE", {"NUL"});
  stopSleeper(sleeper);
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\SLEEPER"), std::string::npos) << r.Output;
}

TEST_F(OutsidePrograms, CleanQuarantinesExactlyTheMatchingFilesAndRestoreBringsThemBack) {
  infected("c/WORK/ONE.COM", "Kestrel");
  infected("c/WORK/SUB/TWO.EXE", "Kestrel");
  infected("c/WORK/OTHER.COM", "Marmot");
  plain("c/WORK/FINE.COM");
  // Kept to compare the restored file byte for byte.
  const std::string before = FileText(host("c/WORK/SUB/TWO.EXE"));
  // The tag is given in small letters, and SUB is searched although no /SUB is given; CLEAN goes
  // down into directories without being told.
  ProgramResult r = run("CLEAN.EXE", {"C:\\WORK", "[kestrel]", "/A/REPORT", "C:\\WORK\\VIRAUTO.RPT"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(fs::exists(root_ / "c/WORK/ONE.COM"));
  EXPECT_FALSE(fs::exists(root_ / "c/WORK/SUB/TWO.EXE"));
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/OTHER.COM")) << "another virus is not the one named";
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/FINE.COM"));
  EXPECT_NE(FileText(host("c/WORK/VIRAUTO.RPT")).find("quarantine"), std::string::npos);

  // Without a number this lists the quarantine and restores nothing. ONE.COM was moved first and
  // TWO.EXE second, so TWO.EXE is entry 2.
  r = run("CLEAN.EXE", {"/RESTORE"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\SUB\\TWO.EXE"), std::string::npos) << r.Output;
  r = run("CLEAN.EXE", {"/RESTORE", "2"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(FileText(host("c/WORK/SUB/TWO.EXE")), before);
  EXPECT_EQ(run("CLEAN.EXE", {"/RESTORE", "2"}).Status, 2) << "an entry is restored once";

  // /GENERIC takes whatever virus is found, so no tag is needed and the Marmot file goes too.
  r = run("CLEAN.EXE", {"C:\\WORK\\OTHER.COM", "/GENERIC"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(fs::exists(root_ / "c/WORK/OTHER.COM"));
  EXPECT_EQ(run("CLEAN.EXE", {"C:\\WORK", "/A"}).Status, 2) << "neither a tag nor /GENERIC";
  // A file off every drive, as a virus in a running program may be, makes
  // a tail it cannot take; the refusal still reaches the report.
  r = run("CLEAN.EXE", {"/usr/bin/x", "[Ocelot]", "/A/REPORT", "C:\\WORK\\VIRAUTO.RPT"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(FileText(host("c/WORK/VIRAUTO.RPT")).find("Unknown switch /USR"), std::string::npos);
}

// At a Linux prompt a host path names a target; a DOS tail keeps its
// meaning even where the host has a file by its words ("C:\DOS" holding
// NOPAUSE, beside the scan).
TEST_F(OutsidePrograms, HostPathsAreTargetsWhereNoDosReadingIsMeant) {
  fs::create_directories(root_ / "c/WORK/Downloads");
  infected("c/WORK/Downloads/eicar.com", "Eicar");
  // On the host this is one directory whose name holds a colon and a backslash. The relative path
  // "C:\DOS/NOPAUSE" therefore exists, and the DOS reading has to win over it.
  fs::create_directories(root_ / "c/WORK/C:\\DOS");
  infected("c/WORK/C:\\DOS/NOPAUSE", "Kestrel");
  fs::create_directories(root_ / "elsewhere");
  infected("elsewhere/virus.com", "Marmot");
  // Files on a mapped drive are shown by their DOS path in capitals, whichever way they were
  // named.
  const std::string downloaded = "    C:\\WORK\\DOWNLOADS\\EICAR.COM\n";
  // "C:\DOS/NOPAUSE" is read as a directory and a switch, and C:\DOS does not exist, so the status
  // is 2. With "./" before it the same text is a host path, and the infected file is found. A file
  // outside C: has no DOS path and keeps its host path.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string line;
  } kRuns[] = {
      {"below the home, quoted", {"~/Downloads/eicar.com", "/NOMEM"}, 1, downloaded},
      {"relative", {"Downloads/eicar.com", "/NOMEM"}, 1, downloaded},
      {"absolute, with its switches after it", {host("c/WORK/Downloads"), "/NOMEM/A"}, 1, downloaded},
      {"a DOS path with a switch", {"C:\\DOS/NOPAUSE", "/NOMEM"}, 2, "    C:\\DOS - does not exist\n"},
      {"a file named like a switch, by its host path", {"./C:\\DOS/NOPAUSE", "/NOMEM/A"}, 1,
       "    C:\\WORK\\C:\\DOS\\NOPAUSE\n"},
      {"off every drive: by its host path", {host("elsewhere"), "/NOMEM/SUB"}, 1,
       "    " + host("elsewhere/virus.com") + "\n"},
      {"not there", {"./gone.com", "/NOMEM"}, 2, "    C:\\WORK\\GONE.COM - cannot be found\n"},
  };
  for (const auto& c : kRuns) {
    // HOME points at C:\WORK, so "~/Downloads" leads to the directory made above. The program
    // receives the "~" as it stands and has to expand it itself.
    const ProgramResult r = run("SCAN.EXE", c.arguments, "", -1, {"HOME=" + host("c/WORK")});
    EXPECT_EQ(r.Status, c.status) << c.name << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.line), std::string::npos) << c.name << "\n" << r.Output;
  }
}

// Letters the PC set has (Café, Ünïcode) are its letters everywhere; a
// name in Cyrillic has no PC form, so the report names its file by the host
// path, which AutoClean hands the remover whole. "??????", the placeholder
// its DOS form would have, is a neighbour that must never be taken for it.
TEST_F(OutsidePrograms, NamesWithAndWithoutAPcFormAreReportedQuarantinedAndRestored) {
  const std::string cyrillic = "c/WORK/TREE/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  // Six question marks, one for each of the six letters, which take two bytes each in the name
  // above.
  const std::string placeholder = "c/WORK/TREE/" + std::string(6, '?');
  for (const std::string& dir :
       std::vector<std::string>{"c/WORK/TREE/Caf\xC3\xA9", "c/WORK/TREE/\xC3\x9Cn\xC3\xAF" "code", cyrillic, placeholder})
    fs::create_directories(root_ / dir);
  infected("c/WORK/TREE/Caf\xC3\xA9/virus.com", "Kestrel");
  // The literal is split because "c" is a hexadecimal digit and would be read as part of the
  // escape before it.
  plain("c/WORK/TREE/\xC3\x9Cn\xC3\xAF" "code/ok.txt");
  infected(cyrillic + "/virus.com", "Eicar");
  infected(placeholder + "/virus.com", "Eicar");
  // In the order of the report, so that files[i] and viruses[i] are the same file in the loops
  // below. "?" sorts before "C", and the bytes of the third name after both.
  const std::vector<std::string> files = {placeholder + "/virus.com", "c/WORK/TREE/Caf\xC3\xA9/virus.com",
                                          cyrillic + "/virus.com"};
  std::vector<std::string> before;
  for (const std::string& file : files) before.push_back(FileText(host(file)));

  ProgramResult r = run("SCAN.EXE", {"C:\\WORK\\TREE", "/SUB/NOMEM/REPORT", "C:\\WORK\\VIRUSCAN.RPT"});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("    " + host(cyrillic + "/virus.com") + "\n"), std::string::npos)
      << "readable on the console\n" << r.Output;
  // The console gets UTF-8, where the capital letter takes two bytes; the report checked below
  // holds it as the single byte 0x90.
  EXPECT_NE(r.Output.find("C:\\WORK\\TREE\\CAF\xC3\x89\\VIRUS.COM"), std::string::npos) << r.Output;
  const std::vector<ReportedVirus> viruses = reportedViruses("c/WORK/VIRUSCAN.RPT");
  ASSERT_EQ(viruses.size(), 3u) << FileText(host("c/WORK/VIRUSCAN.RPT"));
  EXPECT_EQ(viruses[0].File, "C:\\WORK\\TREE\\" + std::string(6, '?') + "\\VIRUS.COM");
  EXPECT_EQ(viruses[1].File, "C:\\WORK\\TREE\\CAF\x90\\VIRUS.COM") << "in the PC character set";
  EXPECT_EQ(viruses[2].File, host(cyrillic + "/virus.com"));

  // As AutoClean runs the remover, the file without a PC form first.
  for (size_t i = viruses.size(); i-- > 0;) {
    // AutoCleanTail builds the command line from the report's entry and TailWords splits it into
    // arguments, so a path that either one damaged would leave the wrong file in place.
    r = run("CLEAN.EXE", TailWords(AutoCleanTail(viruses[i], CurrentSetup)));
    EXPECT_EQ(r.Status, 0) << viruses[i].File << "\n" << r.Output;
    EXPECT_FALSE(fs::exists(root_ / files[i])) << files[i] << "\n" << r.Output;
    // The loop runs from the last file to the first, so files[0], the one with the question marks,
    // must stay until i is 0. Taking the placeholder for the Cyrillic name would remove it in the
    // first round.
    EXPECT_EQ(fs::exists(root_ / files[0]), i != 0) << "the neighbour is left until its own turn";
  }
  r = run("CLEAN.EXE", {"/RESTORE"});
  EXPECT_NE(r.Output.find("       " + host(cyrillic + "/virus.com") + "\n"), std::string::npos) << r.Output;
  // The entries keep their numbers while others are restored; if they moved up, 2 and 3 would miss
  // their files.
  for (int entry = 1; entry <= 3; ++entry)
    EXPECT_EQ(run("CLEAN.EXE", {"/RESTORE", std::to_string(entry)}).Status, 0) << entry;
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(FileText(host(files[i])), before[i]) << files[i];
  // A store with an accented letter in its name, listed while nothing has been put in it.
  const std::string store = host("Caf\xC3\xA9 store");
  r = run("CLEAN.EXE", {"/RESTORE"}, "", -1, {"ZORVALIN_QUARANTINE=" + store});
  EXPECT_NE(r.Output.find("Quarantine " + store + "\n"), std::string::npos) << "its own name, readable\n" << r.Output;
}

// Excluding is the user's choice: the list is named in the head, what it
// left out counted in the summary, and a scan that skipped only that is
// still a whole one.
TEST_F(OutsidePrograms, TheExclusionListIsNamedCountedAndHonouredByScanAndClean) {
  mixedTree();
  // Two entries, because the "#" line is a remark. One excludes a whole directory and the other a
  // file name in any case. The list is found because it lies in the directory the run starts in.
  plain("c/WORK/ZVEXCLUD.LST", "# known good\r\nC:\\WORK\\SUB\\\r\ngame.com\r\n");
  ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\VIRUSCAN.RPT"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  const std::string report = FileText(host("c/WORK/VIRUSCAN.RPT"));
  for (const std::string& text : {r.Output, report}) {
    EXPECT_NE(text.find("Exclusions: C:\\WORK\\ZVEXCLUD.LST, 2 entries"), std::string::npos) << text;
    EXPECT_NE(text.find("Files scanned:         1 "), std::string::npos) << "only CLEAN.EXE\n" << text;
    // SUB counts once as a directory, whatever it holds.
    EXPECT_NE(text.find("Files excluded:        2"), std::string::npos) << "GAME.COM and SUB\n" << text;
    EXPECT_NE(text.find("No viruses were found."), std::string::npos) << text;
  }

  r = run("CLEAN.EXE", {".\\", "/GENERIC"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("Files excluded:        2"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/GAME.COM")) << "an excluded infected file is not moved";
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/SUB/EICAR.COM"));

  // The setting names a list of its own in place of the one here.
  plain("c/WORK/ONLY.LST", "C:\\WORK\\GAME.COM");
  // Under this list SUB is no longer excluded, so EICAR.COM is moved while GAME.COM stays.
  r = run("CLEAN.EXE", {".\\", "/GENERIC"}, "", -1, {"ZORVALIN_EXCLUDE=C:\\WORK\\ONLY.LST"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("Exclusions: C:\\WORK\\ONLY.LST, 1 entry"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/GAME.COM"));
  EXPECT_FALSE(fs::exists(root_ / "c/WORK/SUB/EICAR.COM"));

  fs::remove(root_ / "c/WORK/ZVEXCLUD.LST");
  r = run("SCAN.EXE", {".", "/SUB/NOMEM"});
  // GAME.COM is still there and infected, and with the list removed it is found again.
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_EQ(r.Output.find("Exclusions:"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("Files excluded:"), std::string::npos) << "a whole scan's summary stays as it was";
}

TEST_F(OutsidePrograms, AnExclusionListThatCannotBeUsedRefusesTheRun) {
  mixedTree();
  // The first line is valid and the second gives a path without a drive. One bad line refuses the
  // whole list, so its good line is not applied either.
  plain("c/WORK/ZVEXCLUD.LST", "GAME.COM\r\nSUB\\EICAR.COM\r\n");
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } kRuns[] = {{"SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\OUT.RPT"}},
               {"NETSCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\OUT.RPT"}},
               {"CLEAN.EXE", {".\\", "/GENERIC/REPORT", "C:\\WORK\\OUT.RPT"}}};
  for (const auto& k : kRuns) {
    const ProgramResult r = run(k.program, k.arguments);
    EXPECT_EQ(r.Status, 2) << k.program << "\n" << r.Output;
    const std::string refusal = std::string(k.program) +
                                ": The exclusion list C:\\WORK\\ZVEXCLUD.LST cannot be used: line 2: a path names its drive";
    EXPECT_NE(r.Output.find(refusal), std::string::npos) << r.Output;
    // The refusal has to reach the report as well, although no scan took place.
    EXPECT_NE(FileText(host("c/WORK/OUT.RPT")).find(refusal), std::string::npos) << k.program;
    EXPECT_EQ(r.Output.find("Found virus"), std::string::npos) << "never half-used: " << k.program;
  }
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/GAME.COM"));
}

TEST_F(OutsidePrograms, ValidationCodesAreAddedCheckedAndRemoved) {
  plain("c/WORK/PROG.COM", "version one");
  EXPECT_EQ(run("SCAN.EXE", {"C:\\WORK", "/NOMEM/AV"}).Status, 0);
  EXPECT_EQ(run("SCAN.EXE", {"C:\\WORK", "/NOMEM/CV"}).Status, 0);
  // Both texts are 11 bytes long, so the size of the file does not give the change away.
  plain("c/WORK/PROG.COM", "version two");
  ProgramResult r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM/CV"});
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("C:\\WORK\\PROG.COM"), std::string::npos) << r.Output;
  // Removing the codes does not check them, so the status is 0 even though the file no longer
  // matches its record.
  EXPECT_EQ(run("SCAN.EXE", {"C:\\WORK", "/NOMEM/RV"}).Status, 0);
  r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM/CV"});
  EXPECT_EQ(r.Status, 0) << "no record left to disagree\n" << r.Output;
}

TEST_F(OutsidePrograms, FrenchAndSpanishSummariesInUnicodeOnTheConsoleAndPcTextInTheReport) {
  plain("c/WORK/OK.COM");
  ProgramResult r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM/FR/REPORT", "C:\\WORK\\FR.RPT"});
  EXPECT_NE(r.Output.find("Fichiers analys\u00e9s:"), std::string::npos) << r.Output;
  // The same letter is the single byte 0x82 in the report's PC character set.
  EXPECT_NE(FileText(host("c/WORK/FR.RPT")).find("Fichiers analys\x82s:"), std::string::npos);
  r = run("SCAN.EXE", {"C:\\WORK", "/NOMEM/SP"});
  EXPECT_NE(r.Output.find("No se encontraron virus."), std::string::npos) << r.Output;
}

TEST_F(OutsidePrograms, HelpAndVersionAnswerWithoutWork) {
  for (const char* program : {"SCAN.EXE", "NETSCAN.EXE", "CLEAN.EXE"}) {
    const ProgramResult help = run(program, {"--help"});
    // Help succeeds with status 0 and prints its text, although no target is given.
    EXPECT_EQ(help.Status, 0) << program;
    EXPECT_NE(help.Output.find("Exit status"), std::string::npos) << program;
    EXPECT_EQ(run(program, {"--version"}).Status, 0) << program;
  }
}

// The layers below word a refusal to start; each program puts its own name
// in it, never the shell's.
TEST_F(OutsidePrograms, EachProgramNamesItselfWhenItCannotStart) {
  struct Case {
    const char* program;
    // Passed as the drive map: an entry without "=", a map with no entries, the same letter in
    // both cases, and at last a valid map, which lets VSUM get as far as asking for a terminal.
    std::string drives;
    const char* want;
  };
  const Case kCases[] = {
      {"SCAN.EXE", "C", "SCAN.EXE cannot use the drive map entry \"C\"."},
      {"NETSCAN.EXE", ";", "NETSCAN.EXE's drive map names no drive."},
      {"CLEAN.EXE", "C=/;c=/tmp", "CLEAN.EXE's drive map names drive C: twice"},
      {"VSUM.EXE", "C", "VSUM cannot use the drive map entry \"C\"."},
      {"VSUM.EXE", "C=/", "VSUM needs a terminal: standard input and output must be one."},
  };
  for (const Case& c : kCases) {
    // Started directly and not through run(), which would put a valid drive map in place.
    const ProgramResult r = RunProgram(std::string(ZORVALINK_OUTSIDE_DIR) + "/" + c.program, {"C:\\WORK"},
                                       {"ZORVALIN_DRIVES=" + c.drives}, host("c/WORK"));
    EXPECT_EQ(r.Status, 2) << c.program;
    EXPECT_EQ(r.Output.rfind(c.want, 0), 0u) << c.program << ": " << r.Output;
    // The search heeds case, so the small letters in the temporary directory's name do not count
    // as a match.
    EXPECT_EQ(r.Output.find("Zorvalink"), std::string::npos) << c.program << ": " << r.Output;
  }
}

// The same programs with the files' contents streamed to a clamd.
class OutsideProgramsThroughClamd : public ClamdFixture, protected ProgramTree {
 protected:
  void SetUp() override {
    // The base class is overridden here, so its daemon has to be started by name.
    ClamdFixture::SetUp();
    makeTree();
  }
  void TearDown() override { removeTree(); }
};

TEST_F(OutsideProgramsThroughClamd, ScanFindsWhatTheEngineInTheProgramFinds) {
  mixedTree();
  // The run without an address sets the standard, and the daemon's findings are compared with it
  // entry by entry.
  const ProgramResult inProcess = run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\IN.RPT"});
  const ProgramResult daemon = run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\DAEMON.RPT"}, SocketPath());
  EXPECT_EQ(daemon.Status, 1) << daemon.Output;
  const auto viruses = reportedViruses("c/WORK/DAEMON.RPT");
  ASSERT_EQ(viruses.size(), 2u) << daemon.Output;
  const auto expected = reportedViruses("c/WORK/IN.RPT");
  for (size_t i = 0; i < viruses.size(); ++i) {
    EXPECT_EQ(viruses[i].File, expected[i].File);
    EXPECT_EQ(viruses[i].Tag, expected[i].Tag);
  }
}

TEST_F(OutsideProgramsThroughClamd, TheDaemonIsGivenTheSameProgramFiles) {
  downloadsTree();
  EXPECT_EQ(foundInDownloads("", SocketPath()), kFoundByDefault);
  EXPECT_EQ(foundInDownloads("/A", SocketPath()), kFoundWithA);
  // The socket and TCP routes must find the same files.
  EXPECT_EQ(foundInDownloads("", TcpAddress()), kFoundByDefault);
}

TEST_F(OutsideProgramsThroughClamd, AFileOverTheSizeLimitGetsTheSameVerdictOnEveryRoute) {
  plain("c/WORK/OK.COM");
  largeFile("c/WORK/BIG.EXE");
  for (const std::string& clamd : {SocketPath(), TcpAddress()})
    ExpectNotScannedCompletely(run("SCAN.EXE", {"C:\\WORK", "/NOMEM"}, clamd, -1, kLowLimit));
}

TEST_F(OutsideProgramsThroughClamd, CleanQuarantinesThroughTheDaemon) {
  mixedTree();
  // Only the Eicar file is to go; GAME.COM carries another virus and shows that the daemon's
  // answer is matched against the tag.
  const ProgramResult r = run("CLEAN.EXE", {".\\", "[Eicar]", "/A"}, SocketPath());
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(fs::exists(root_ / "c/WORK/SUB/EICAR.COM"));
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/GAME.COM"));
}

TEST_F(OutsideProgramsThroughClamd, ADaemonThatCannotBeReachedIsAnErrorNeverAnotherEngine) {
  mixedTree();
  // No socket is ever made at this path, so connecting fails at once.
  const std::string nobody = host("nobody.sock");
  ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM"}, nobody);
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("clamd"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("Found virus"), std::string::npos) << "nothing may be scanned another way";
  r = run("CLEAN.EXE", {".\\", "/GENERIC"}, nobody);
  EXPECT_EQ(r.Status, 2) << r.Output;
  // /GENERIC would have moved this file if it had been scanned by other means.
  EXPECT_TRUE(fs::exists(root_ / "c/WORK/GAME.COM"));
}

// A pool of daemons: the fixture's over its socket and over TCP, with
// daemons of the test's own that stall, so a loss comes at a known file.
const std::vector<std::string> kOneSecondLimit = {"ZORVALIN_CLAMD_TIMEOUT=1"};

TEST_F(OutsideProgramsThroughClamd, AStalledDaemonOfAPoolHandsItsFilesToTheOthersAndIsNamed) {
  mixedTree();
  // Answers at first and stalls once it is asked to scan, so it joins the pool and is lost in the
  // middle of the work.
  FakeClamd stalled(host("stalled.sock"), Pace::AtOnce, Pace::Stalls);
  const std::string pool = SocketPath() + "," + host("stalled.sock") + "," + TcpAddress();
  run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\IN.RPT"});
  const ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM/REPORT", "C:\\WORK\\POOL.RPT"}, pool, -1, kOneSecondLimit);
  EXPECT_EQ(r.Status, 1) << r.Output;
  const auto viruses = reportedViruses("c/WORK/POOL.RPT");
  const auto expected = reportedViruses("c/WORK/IN.RPT");
  ASSERT_EQ(viruses.size(), expected.size()) << r.Output;
  for (size_t i = 0; i < viruses.size(); ++i) EXPECT_EQ(viruses[i].File, expected[i].File);
  // Without a request the daemon could not have been lost during the scan, and the checks after
  // this would prove nothing about handing files on.
  EXPECT_GE(stalled.ScanRequests(), 1) << "the stalled daemon was given a file";
  const std::string report = FileText(host("c/WORK/POOL.RPT"));
  // The list is checked in pieces, because the report breaks long lines between the daemons.
  EXPECT_NE(report.find("Engine: clamd at " + SocketPath() + ","), std::string::npos) << report;
  EXPECT_NE(report.find(" " + host("stalled.sock") + ","), std::string::npos) << "every daemon in the head\n" << report;
  EXPECT_NE(report.find(" " + TcpAddress() + "\r\n"), std::string::npos) << "every daemon in the head\n" << report;
  EXPECT_NE(report.find("clamd at " + host("stalled.sock") + " was lost during the scan: "), std::string::npos) << report;
  EXPECT_NE(report.find("handed to the others."), std::string::npos) << report;
  // GAME.COM, EICAR.COM and CLEAN.EXE. A file handed on after the loss must not be counted for
  // both daemons.
  EXPECT_NE(report.find("Files scanned:         3 "), std::string::npos) << "each file once\n" << report;
  EXPECT_NE(report.find("Files not readable:    0"), std::string::npos) << report;
}

TEST_F(OutsideProgramsThroughClamd, WhenEveryDaemonOfAPoolIsLostTheScanIsIncompleteAndListsTheFiles) {
  mixedTree();
  FakeClamd first(host("first.sock"), Pace::AtOnce, Pace::Stalls);
  FakeClamd second(host("second.sock"), Pace::AtOnce, Pace::Stalls);
  const ProgramResult r =
      run("SCAN.EXE", {".", "/SUB/NOMEM"}, host("first.sock") + "," + host("second.sock"), -1, kOneSecondLimit);
  EXPECT_EQ(r.Status, 2) << r.Output;
  for (const char* file : {"C:\\WORK\\GAME.COM - not readable: ", "C:\\WORK\\SUB\\EICAR.COM - not readable: ",
                           "C:\\WORK\\CLEAN.EXE - not readable: "})
    EXPECT_NE(r.Output.find(file), std::string::npos) << file << "\n" << r.Output;
  EXPECT_NE(r.Output.find("No clamd of the pool was left"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("The scan was incomplete"), std::string::npos) << r.Output;
}

TEST_F(OutsideProgramsThroughClamd, ADaemonOfAPoolThatCannotBeReachedIsLeftOutAndSaidInTheHead) {
  mixedTree();
  const std::string nobody = host("nobody.sock");
  // The blank after the comma is deliberate: it must not become part of the second address.
  const ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM"}, nobody + ", " + SocketPath());
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("clamd at " + nobody + " cannot be reached: "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("; the scan goes on without it"), std::string::npos) << r.Output;
  // A text that is not found gives the largest possible position, so this relies on the status
  // check above to show that a virus was reported.
  EXPECT_LT(r.Output.find("the scan goes on without it"), r.Output.find("Found virus")) << "in the head";
}

// The distribution's daemon, as its clamd.conf names it: the test daemon's
// own configuration stands in for the system's. No engine is named, so the
// runs would otherwise load the default databases.
class SystemClamdPrograms : public OutsideProgramsThroughClamd {
 protected:
  void SetUp() override {
    // Comes first, because host() needs the tree that this call makes.
    OutsideProgramsThroughClamd::SetUp();
    databases_ = "";
    // A valid configuration whose daemon does not exist, for the runs that find one but cannot
    // reach it.
    std::ofstream(host("nobody.conf")) << "LocalSocket " << host("nobody.sock") << "\n";
  }
  static std::string foundIn(const std::string& config) { return "ZORVALIN_CLAMD_CONF=" + config; }

  // The lines joined by blanks, as they were before the report wrapped them.
  static std::string unwrapped(std::string text) {
    // Each line end becomes a single blank, so text that crossed two lines can be searched for as
    // one.
    std::ranges::replace(text, '\n', ' ');
    return text;
  }

  // The line of `output` that starts with `start`; "" when none does.
  static std::string lineStarting(const std::string& output, const std::string& start) {
    // "Engine: " picks the first line that begins with it. A missing line gives "", so two outputs
    // that both lack it compare as equal.
    for (const std::string& line : SplitTextLines(output))
      if (line.rfind(start, 0) == 0) return line;
    return "";
  }
};

TEST_F(SystemClamdPrograms, AnAnsweringDaemonScansWithOurSignaturesBesideIt) {
  mixedTree();
  // No daemon is named here; the address comes out of the configuration file alone.
  const ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM"}, "", -1, {foundIn(ConfigPath())});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("Engine: clamd at " + SocketPath() + " + VIRSIG.NDB\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("The system's clamd, from " + ConfigPath()), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Daemon: ClamAV "), std::string::npos) << r.Output;
  // Our own signatures are loaded in the program, and the head keeps them apart from the daemon's
  // databases.
  EXPECT_NE(r.Output.find("Signatures loaded here beside the daemon: "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("[Kestrel]"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("[Eicar]"), std::string::npos) << r.Output;
}

// Memory-only runs, which in the program load only our own signatures.
TEST_F(SystemClamdPrograms, WithoutItTheEngineIsInTheProgramAndTheHeadSaysWhy) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    std::string note;  // the line on the system's daemon; "" for none
  } kCases[] = {
      {"found but absent", {foundIn(host("nobody.conf"))},
       "In the program: the system's clamd at " + host("nobody.sock") + " cannot be reached"},
      {"turned off", {foundIn(ConfigPath()), "ZORVALIN_CLAMD_AUTO=0"}, ""},
      {"databases named", {foundIn(ConfigPath()), "ZORVALIN_DATABASES=" ZORVALINK_OUTSIDE_DIR "/VIRSIG.NDB"}, ""},
  };
  for (const auto& c : kCases) {
    // The exit status is the memory's: the test program itself is too large to be scanned completely.
    const std::string head = unwrapped(run("SCAN.EXE", {"NUL"}, "", -1, c.environment).Output);
    // Where no note is due, the count of signatures must follow the engine's line at once. That
    // proves that nothing was put between them.
    const std::string nextLine = c.note.empty() ? "Signatures loaded: 6" : c.note;
    EXPECT_NE(head.find("Engine: signatures VIRSIG.NDB " + nextLine), std::string::npos) << c.name << "\n" << head;
    EXPECT_EQ(head.find("Daemon: "), std::string::npos) << c.name << "\n" << head;
    if (c.note.empty()) {
      EXPECT_EQ(head.find("system's clamd"), std::string::npos) << c.name << "\n" << head;
    }
  }
}

TEST_F(SystemClamdPrograms, ANamedDaemonThatCannotBeReachedStaysAnError) {
  mixedTree();
  // The configuration leads to a daemon that works, yet the named one is not replaced by it.
  const ProgramResult r = run("SCAN.EXE", {".", "/SUB/NOMEM"}, host("nobody.sock"), -1, {foundIn(ConfigPath())});
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("clamd at " + host("nobody.sock") + " cannot be reached"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("Found virus"), std::string::npos) << "nothing may be scanned another way";
}

// The shell's start-up check scans the running programs as a scan does.
TEST_F(SystemClamdPrograms, TheMemoryCheckUsesTheSameSignaturesAsAScan) {
  plain("c/WORK/CLEAN.EXE");
  // The two runs differ in what they scan, so the status of the memory run is not checked, and
  // just the head lines are compared.
  const ProgramResult memory = run("SCAN.EXE", {"NUL", "/BELL", "/CHKHI"}, "", -1, {foundIn(ConfigPath())});
  const ProgramResult scan = run("SCAN.EXE", {".", "/NOMEM"}, "", -1, {foundIn(ConfigPath())});
  EXPECT_EQ(scan.Status, 0) << scan.Output;
  for (const char* start : {"Engine: ", "Daemon: ", "Signatures loaded", "  VIRSIG.NDB"})
    EXPECT_EQ(lineStarting(memory.Output, start), lineStarting(scan.Output, start)) << start;
  // Checked against the full text as well, since the comparison above would also pass if both
  // outputs lacked the line.
  EXPECT_EQ(lineStarting(memory.Output, "Engine: "), "Engine: clamd at " + SocketPath() + " + VIRSIG.NDB");
}

}  // namespace
