/*
 * Checks opening an engine, the verdicts it gives and the settings it reads from the environment.
 * The same verdict table runs against the engine in this program and against a real clamd, so both
 * have to agree on infected, clean and unreadable files. Further tests cover extra databases, the
 * summary of loaded signatures, the text of opening failures and the limit on streams over TCP.
 * Tests build an EngineSettings, open an engine from it and hand it paths inside temporary
 * directories; the handle closes the engine at the end of the test.
 */
#include "outside/engine/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "support/clamd_fixture.h"
#include "support/infected_files.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

const std::string kOwnDatabase = std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB";
const std::string kExtraDatabase = std::string(ZORVALINK_OUTSIDE_DIR) + "/ZORVALIN.DAT";

// A deleter type keeps the handle as small as a pointer and lets it be built from the engine
// alone. unique_ptr does not call it for a null engine, so a failed opening needs no special care.
struct EngineCloser {
  void operator()(Engine* engine) const { CloseEngine(engine); }
};
using EngineHandle = std::unique_ptr<Engine, EngineCloser>;

// Reports a failed opening but still returns the null handle, so a test asserts on it before it
// dereferences the engine.
EngineHandle Open(const EngineSettings& settings) {
  std::string problem;
  EngineHandle engine(OpenEngine(settings, problem));
  EXPECT_TRUE(engine) << problem;
  return engine;
}

EngineSettings OwnDatabase() {
  EngineSettings settings;
  settings.Databases = {kOwnDatabase};
  return settings;
}

// The make function creates what it needs in the directory it is given and returns the path to
// scan. The virus name is compared just for infected rows.
struct VerdictCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // the path to scan
  Verdict want;
  const char* virus;  // for Infected
};

// Shared by the in-process and the daemon tests, both run without extra databases. The Tapir row
// is clean for that reason, so its signature must stay out of the basic set of either engine.
const VerdictCase kVerdictCases[] = {
    {"eicar", [](const TempDir& d) { return WriteInfected(d.path(), "eicar.com", "Eicar"); }, Verdict::Infected,
     "Zorvalink.Test.Eicar-1"},
    {"kestrel", [](const TempDir& d) { return WriteInfected(d.path(), "k.exe", "Kestrel"); }, Verdict::Infected,
     "Zorvalink.Demo.Kestrel-1"},
    {"wombat", [](const TempDir& d) { return WriteInfected(d.path(), "w.doc", "Wombat"); }, Verdict::Infected,
     "Zorvalink.Demo.Wombat-1"},
    {"marker inside a mail attachment", [](const TempDir& d) { return WriteMailed(d.path(), "m.eml", "Quokka"); },
     Verdict::Infected, "Zorvalink.Demo.Quokka-1"},
    {"clean", [](const TempDir& d) { return WriteClean(d.path(), "clean.txt"); }, Verdict::Clean, ""},
    {"empty", [](const TempDir& d) { return WriteClean(d.path(), "empty", ""); }, Verdict::Clean, ""},
    {"extra-only marker without the extras",
     [](const TempDir& d) { return WriteInfected(d.path(), "t.bin", "Tapir"); }, Verdict::Clean, ""},
    {"fifo",
     [](const TempDir& d) {
       // Nothing ever writes to this fifo, so an engine that opened it for reading in blocking
       // mode would hang here instead of failing.
       mkfifo((d / "fifo").c_str(), 0600);
       return d / "fifo";
     },
     Verdict::Unreadable, ""},
    {"dangling symlink",
     [](const TempDir& d) {
       EXPECT_EQ(symlink((d / "nowhere").c_str(), (d / "link").c_str()), 0);
       return d / "link";
     },
     Verdict::Unreadable, ""},
    {"symlink to an infected file is not followed",
     [](const TempDir& d) {
       // The target really is infected, so an engine that followed the link would answer Infected
       // and not Unreadable.
       std::string target = WriteInfected(d.path(), "target", "Marmot");
       EXPECT_EQ(symlink(target.c_str(), (d / "link").c_str()), 0);
       return d / "link";
     },
     Verdict::Unreadable, ""},
    {"directory", [](const TempDir& d) { return d.path(); }, Verdict::Unreadable, ""},
    {"missing", [](const TempDir& d) { return d / "absent"; }, Verdict::Unreadable, ""},
};

void ExpectVerdicts(Engine& engine) {
  for (const auto& c : kVerdictCases) {
    // A new directory for each row, because several rows use the same file name, such as "link".
    TempDir dir;
    ScanOutcome outcome = ScanHostFile(engine, c.make(dir));
    EXPECT_EQ(outcome.Result, c.want) << c.name << ": " << outcome.Problem;
    if (c.want == Verdict::Infected) {
      EXPECT_EQ(outcome.VirusName, c.virus) << c.name;
    }
    // An unreadable file has to come with a reason; the wording is left open.
    if (c.want == Verdict::Unreadable) {
      EXPECT_FALSE(outcome.Problem.empty()) << c.name;
    }
  }
}

// Tapir is found only with the extra database. Quokka is found without it as well, so the second
// file shows that adding the extras leaves the basic signatures at work.
void ExpectExtrasFound(Engine& engine) {
  TempDir dir;
  for (const char* kind : {"Tapir", "Quokka"}) {
    ScanOutcome outcome = ScanHostFile(engine, WriteInfected(dir.path(), kind, kind));
    EXPECT_EQ(outcome.Result, Verdict::Infected) << kind << ": " << outcome.Problem;
    EXPECT_EQ(outcome.VirusName, VirusNameOf(kind));
  }
}

TEST(InProcessEngine, GivesEachFileItsVerdict) {
  EngineHandle engine = Open(OwnDatabase());
  ASSERT_TRUE(engine);
  ExpectVerdicts(*engine);
}

TEST(InProcessEngine, ExtraDatabaseAddsItsSignaturesAndLeavesNoCopyBehind) {
  TempDir tmp;
  // Has to be set before the engine is opened, so that any private copy made while loading lands
  // in this empty directory.
  ScopedEnvironment environment("TMPDIR", tmp.path());
  EngineSettings settings = OwnDatabase();
  settings.ExtraDatabases = {kExtraDatabase};
  EngineHandle engine = Open(settings);
  ASSERT_TRUE(engine);
  ExpectExtrasFound(*engine);
  // Checked while the engine is still open: the copy must be gone after loading, not just after
  // closing.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(InProcessEngine, ADatabaseDirectoryLoadsWhatItHolds) {
  TempDir dir;
  std::filesystem::copy_file(kOwnDatabase, dir / "VIRSIG.NDB");
  EngineSettings settings;
  // Names the directory alone, so finding Ocelot proves that the file inside it was loaded.
  settings.Databases = {dir.path()};
  EngineHandle engine = Open(settings);
  ASSERT_TRUE(engine);
  // A separate directory, which keeps the scanned file out of the database directory.
  TempDir files;
  EXPECT_EQ(ScanHostFile(*engine, WriteInfected(files.path(), "o", "Ocelot")).VirusName, VirusNameOf("Ocelot"));
}

TEST(InProcessEngine, SaysWhichSignaturesItLoaded) {
  EngineSettings settings = OwnDatabase();
  settings.ExtraDatabases = {kExtraDatabase};
  settings.AgeLimitDays = 30;
  EngineHandle engine = Open(settings);
  ASSERT_TRUE(engine);
  const SignatureSummary& signatures = SignaturesOf(*engine);
  EXPECT_FALSE(signatures.ThroughDaemon);
  EXPECT_EQ(signatures.AgeLimitDays, 30);
  // One signature a line in each file.
  EXPECT_EQ(signatures.Loaded, 7u);
  // The basic databases come first and the extras after them. The 7 signatures are 6 from
  // VIRSIG.NDB and 1 from ZORVALIN.DAT, the latter being what the daemon test counts for the extra
  // file alone.
  ASSERT_EQ(signatures.Databases.size(), 2u);
  EXPECT_EQ(signatures.Databases[0].Name, "VIRSIG.NDB");
  EXPECT_EQ(signatures.Databases[1].Name, "ZORVALIN.DAT");
  EXPECT_TRUE(signatures.Databases[0].Own && signatures.Databases[1].Own);
  EXPECT_GT(signatures.Databases[0].Date, 0);
}

// Both functions are given the same directory, so the paths put into the settings and the paths
// looked for in the message agree. The pieces may appear anywhere in the text and in any order.
struct OpenFailureCase {
  const char* name;
  std::function<EngineSettings(const TempDir&)> settings;
  std::vector<std::string> (*wanted)(const TempDir&);  // pieces of the problem text
};

const OpenFailureCase kOpenFailures[] = {
    {"missing database",
     [](const TempDir& d) {
       // The good database comes first, so the message has to name the second one and not simply
       // the first in the list.
       EngineSettings s;
       s.Databases = {kOwnDatabase, d / "NOSUCH.NDB"};
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "NOSUCH.NDB", "No such file"}; }},
    {"broken database",
     [](const TempDir& d) {
       std::ofstream(d / "BROKEN.NDB") << "this is no signature\n";
       EngineSettings s;
       s.Databases = {d / "BROKEN.NDB"};
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "BROKEN.NDB", "damaged"}; }},
    {"a broken file of a directory is named, not only the directory",
     [](const TempDir& d) {
       // The directory holds a good file beside the broken one, and the message must point to the
       // broken file by its full path.
       std::filesystem::create_directory(d / "db");
       std::filesystem::copy_file(kOwnDatabase, d / "db/VIRSIG.NDB");
       std::ofstream(d / "db/broken.ndb") << "Name:0:*:zz\n";
       EngineSettings s;
       s.Databases = {d / "db"};
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "db/broken.ndb", "damaged"}; }},
    {"broken extra database is named, not its private copy",
     [](const TempDir& d) {
       // The last field of such a line is a pattern in hex digits, which "zz" is not. The path
       // wanted is the one from the settings, although the engine loads a copy.
       std::ofstream(d / "BROKEN.DAT") << "Name:0:*:zz\n";
       EngineSettings s = OwnDatabase();
       s.ExtraDatabases = {d / "BROKEN.DAT"};
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "BROKEN.DAT", "damaged"}; }},
    {"missing extra database",
     [](const TempDir& d) {
       EngineSettings s = OwnDatabase();
       s.ExtraDatabases = {d / "NOSUCH.DAT"};
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "NOSUCH.DAT"}; }},
    {"no database at all", [](const TempDir&) { return EngineSettings{}; },
     [](const TempDir&) { return std::vector<std::string>{"No signature database"}; }},
    {"clamd socket nobody listens on",
     [](const TempDir& d) {
       // Nothing creates this socket, so connecting fails at once.
       EngineSettings s;
       s.Clamd = d / "clamd.sock";
       return s;
     },
     [](const TempDir& d) { return std::vector<std::string>{d / "clamd.sock", "cannot be reached"}; }},
    {"clamd port nobody listens on",
     [](const TempDir&) {
       // Relies on no program listening on port 1 of the loopback address.
       EngineSettings s;
       s.Clamd = "127.0.0.1:1";
       return s;
     },
     [](const TempDir&) { return std::vector<std::string>{"127.0.0.1:1", "cannot be reached"}; }},
    {"clamd port out of range",
     [](const TempDir&) {
       // Port numbers end at 65535, so the address itself is refused; the message has to quote it.
       EngineSettings s;
       s.Clamd = "localhost:99999";
       return s;
     },
     [](const TempDir&) { return std::vector<std::string>{"localhost:99999"}; }},
};

TEST(OpenEngine, FailsWithAProblemNamingTheCulprit) {
  for (const auto& c : kOpenFailures) {
    TempDir dir;
    std::string problem;
    Engine* engine = OpenEngine(c.settings(dir), problem);
    EXPECT_EQ(engine, nullptr) << c.name;
    // In the expected case the engine is null here, so CloseEngine has to accept null. If a row
    // opened one by mistake, it is released before the next row.
    CloseEngine(engine);
    for (const auto& piece : c.wanted(dir)) EXPECT_NE(problem.find(piece), std::string::npos) << c.name << ": " << problem;
    // Allows no control characters, so a message stays on one line even when it quotes a library's
    // text. Without the cast, bytes of UTF-8 could count as negative: 0xC3 would be -61 and fail.
    for (char ch : problem) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.name;
  }
}

TEST(EngineSettingsFromEnvironment, ReadsTheVariables) {
  ScopedEnvironment environment;
  environment.set("ZORVALIN_CLAMD", "/run/clamd.ctl");
  // The doubled colon makes an empty entry, which must be dropped and not taken as a path.
  environment.set("ZORVALIN_DATABASES", "/a/one.ndb::/b/dir");
  EngineSettings all = EngineSettingsFromEnvironment(false);
  EXPECT_EQ(all.Clamd, "/run/clamd.ctl");
  EXPECT_EQ(all.Databases, (std::vector<std::string>{"/a/one.ndb", "/b/dir"}));
  EXPECT_TRUE(all.ExtraDatabases.empty());

  // With true, the list in ZORVALIN_DATABASES gives way to our own database alone, while the
  // daemon's address is still taken over.
  EngineSettings own = EngineSettingsFromEnvironment(true);
  EXPECT_EQ(own.Clamd, "/run/clamd.ctl");
  ASSERT_EQ(own.Databases.size(), 1u);
  EXPECT_EQ(std::filesystem::path(own.Databases[0]).filename(), "VIRSIG.NDB");
}

// The value must be a whole number from 1 up; zero, negative numbers, trailing letters and an
// empty value fall back. The rows spell the fallback out as 7, so a new default means new rows.
TEST(EngineSettingsFromEnvironment, TheAgeLimitIsWholeDaysElseTheDefault) {
  const struct {
    const char* value;
    int want;
  } kCases[] = {{"30", 30}, {"1", 1}, {"0", 7}, {"-3", 7}, {"7days", 7}, {"", 7}};
  ScopedEnvironment environment;
  for (const auto& c : kCases) {
    environment.set("ZORVALIN_SIGNATURE_AGE", c.value);
    EXPECT_EQ(EngineSettingsFromEnvironment(false).AgeLimitDays, c.want) << c.value;
  }
  environment.unset("ZORVALIN_SIGNATURE_AGE");
  EXPECT_EQ(EngineSettingsFromEnvironment(false).AgeLimitDays, kDefaultSignatureAgeDays);
}

TEST(EngineSettingsFromEnvironment, DefaultsToOurDatabaseBesideTheProgram) {
  ScopedEnvironment environment;
  environment.unset("ZORVALIN_CLAMD");
  environment.unset("ZORVALIN_DATABASES");
  EngineSettings settings = EngineSettingsFromEnvironment(false);
  EXPECT_EQ(settings.Clamd, "");
  ASSERT_FALSE(settings.Databases.empty());
  // On Linux this link leads to the running binary, so the test does not depend on the working
  // directory.
  std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(settings.Databases[0], program + "/VIRSIG.NDB");
  // Further entries are optional: with just one database the loop checks nothing, and any other
  // has to be the system's ClamAV directory.
  for (size_t i = 1; i < settings.Databases.size(); ++i) EXPECT_EQ(settings.Databases[i], "/var/lib/clamav");
}

class ClamdEngine : public ClamdFixture {
 protected:
  // Leaves the database list empty, which is an error without a daemon but fine here, since the
  // daemon brings its own.
  EngineSettings throughClamd() const {
    EngineSettings settings;
    settings.Clamd = SocketPath();
    return settings;
  }
};

TEST_F(ClamdEngine, GivesEachFileItsVerdict) {
  EngineHandle engine = Open(throughClamd());
  ASSERT_TRUE(engine);
  ExpectVerdicts(*engine);
}

// The daemon's own databases count: its VERSION answer, and ours named unused.
TEST_F(ClamdEngine, SaysWhichSignaturesTheDaemonUses) {
  // Our database is named on purpose although the daemon will not use it, so that it has to turn
  // up under NotInUse.
  EngineSettings settings = throughClamd();
  settings.Databases = {kOwnDatabase};
  settings.ExtraDatabases = {kExtraDatabase};
  EngineHandle engine = Open(settings);
  ASSERT_TRUE(engine);
  const SignatureSummary& signatures = SignaturesOf(*engine);
  EXPECT_TRUE(signatures.ThroughDaemon);
  EXPECT_EQ(signatures.Daemon.Engine.rfind("ClamAV ", 0), 0u) << signatures.Daemon.Engine;
  EXPECT_EQ(signatures.Daemon.Address, SocketPath());
  EXPECT_EQ(signatures.NotInUse, std::vector<std::string>{"VIRSIG.NDB"});
  // The extra file stays in the list because it is searched in this program beside the daemon.
  // Loaded counts that part alone, hence 1.
  ASSERT_EQ(signatures.Databases.size(), 1u);
  EXPECT_EQ(signatures.Databases[0].Name, "ZORVALIN.DAT");
  EXPECT_EQ(signatures.Loaded, 1u);
}

TEST_F(ClamdEngine, ExtraDatabaseIsSearchedBesideTheDaemon) {
  EngineSettings settings = throughClamd();
  settings.ExtraDatabases = {kExtraDatabase};
  EngineHandle engine = Open(settings);
  ASSERT_TRUE(engine);
  ExpectExtrasFound(*engine);
}

// Over TCP the contents are streamed, and the daemon's limit on a stream
// applies; a daemon on this machine is handed the file itself.
TEST_F(ClamdEngine, AFileOverTheStreamLimitIsNotScannedCompletelyOverTcpAndSaysSo) {
  TempDir dir;
  // Twice the limit and without any marker, so the size is what sets the two engines apart:
  // Incomplete over TCP, Clean over the local socket.
  std::string path = WriteClean(dir.path(), "big", std::string(2 * kStreamLimit, 'x'));
  EngineSettings tcp = throughClamd();
  tcp.Clamd = TcpAddress();
  EngineHandle remote = Open(tcp);
  ASSERT_TRUE(remote);
  ScanOutcome outcome = ScanHostFile(*remote, path);
  EXPECT_EQ(outcome.Result, Verdict::Incomplete);
  EXPECT_NE(outcome.Problem.find("stream limit"), std::string::npos) << outcome.Problem;
  EngineHandle local = Open(throughClamd());
  ASSERT_TRUE(local);
  EXPECT_EQ(ScanHostFile(*local, path).Result, Verdict::Clean);
}

// Both files are small, so the streamed contents reach the daemon whole and the verdicts must
// match those over the socket.
TEST_F(ClamdEngine, TcpGivesTheSameVerdicts) {
  TempDir dir;
  EngineSettings tcp = throughClamd();
  tcp.Clamd = TcpAddress();
  EngineHandle engine = Open(tcp);
  ASSERT_TRUE(engine);
  ScanOutcome found = ScanHostFile(*engine, WriteInfected(dir.path(), "bad", "Marmot"));
  EXPECT_EQ(found.Result, Verdict::Infected);
  EXPECT_EQ(found.VirusName, VirusNameOf("Marmot"));
  EXPECT_EQ(ScanHostFile(*engine, WriteClean(dir.path(), "good")).Result, Verdict::Clean);
}

}  // namespace
