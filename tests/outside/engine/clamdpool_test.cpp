/*
 * Checks how a comma-separated list of clamd addresses is parsed and how a scan behaves when
 * daemons of such a list die or were absent from the start. The parsing test walks a table of
 * lists. The pool tests start three real daemons, scan 300 prepared files through a pool of
 * workers and kill daemons from inside the result callback, so that the loss falls in the middle
 * of the scan. The expected verdicts come from a separate engine opened without a daemon. Results
 * are compared with the jobs by index, so the pool has to deliver them in the order of submission.
 */
#include "outside/engine/clamdpool.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/engine/pool.h"
#include "support/clamd_fixture.h"
#include "support/infected_files.h"
#include "support/temp_dir.h"

namespace {

struct ListCase {
  const char* name;
  std::string list;
  std::vector<std::string> daemons;  // as shown; none when the list is refused
  const char* problem;               // part of the refusal
};

// Leaves a comma after the last entry, which the parser must ignore as an empty entry: a count of
// 2 gives "/run/clamd0.ctl,/run/clamd1.ctl,".
std::string manySockets(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += "/run/clamd" + std::to_string(i) + ".ctl,";
  return list;
}

// The row with the most daemons holds that many empty strings, which stand for the entry as
// written in the list. The last row spells out 64, so it holds only while the parser's message
// gives that number.
const ListCase kListCases[] = {
    {"one socket", "/run/clamav/clamd.ctl", {"/run/clamav/clamd.ctl"}, ""},
    {"a socket and a host with blanks", " /run/a.ctl ,\t10.0.0.2:3310 ", {"/run/a.ctl", "10.0.0.2:3310"}, ""},
    {"v6 host and a colon in a path", "[::1]:3310,/tmp/odd:name", {"[::1]:3310", "/tmp/odd:name"}, ""},
    {"empty entries left out", ",/a.sock,,/b.sock,", {"/a.sock", "/b.sock"}, ""},
    {"the most daemons", manySockets(kMostClamdDaemons), std::vector<std::string>(kMostClamdDaemons), ""},
    {"nothing but separators", " , ,", {}, "no clamd address given"},
    {"one daemon twice", "/a.sock, /a.sock", {}, "clamd at /a.sock is listed twice"},
    {"a bad port after a good entry", "/a.sock,host:99999", {}, "port in host:99999 is out of range"},
    {"too many daemons", manySockets(kMostClamdDaemons + 1), {}, "more than 64 clamd daemons"},
};

TEST(ClamdList, ParsesEveryEntryOrSaysWhatIsWrong) {
  for (const ListCase& c : kListCases) {
    std::vector<ClamdAddress> daemons;
    std::string problem;
    const bool parsed = ParseClamdList(c.list, daemons, problem);
    // A row expects success exactly when it lists daemons, so a refused list must leave that
    // column empty.
    EXPECT_EQ(parsed, c.daemons.size() > 0) << c.name << ": " << problem;
    if (!parsed) {
      // An empty c.problem is found in any text. A row that should have parsed is therefore
      // reported by the check above, not by this one.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
      continue;
    }
    // Must be fatal, since the loop below uses the same index for both vectors.
    ASSERT_EQ(daemons.size(), c.daemons.size()) << c.name;
    for (size_t i = 0; i < daemons.size(); ++i) {
      // For an empty expectation the wanted text is the split entry at the same index, so the
      // address has to turn back into exactly what was written.
      const std::string want = c.daemons[i].empty() ? ClamdListEntries(c.list)[i] : c.daemons[i];
      EXPECT_EQ(ClamdAddressText(daemons[i]), want) << c.name;
    }
  }
}

using EngineHandle = std::unique_ptr<Engine, void (*)(Engine*)>;

// An empty clamd string gives the engine in this program. The check on the handle is not fatal,
// because a function that returns a value cannot use ASSERT, so a test has to assert the handle
// itself before using it.
EngineHandle Open(const std::string& clamd) {
  EngineSettings settings;
  settings.Clamd = clamd;
  settings.Databases = {std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB"};
  std::string problem;
  EngineHandle engine(OpenEngine(settings, problem), CloseEngine);
  EXPECT_TRUE(engine) << problem;
  return engine;
}

// Three daemons of the test's own, each with its own socket; a test may
// kill any of them.
class ThreeClamds : public ::testing::Test {
 protected:
  // Large enough that the kills, after 60 results in one test and 30 in the other, come while many
  // files are still waiting.
  static constexpr size_t kFiles = 300;
  static constexpr int kWorkers = 6;  // two for each daemon

  void SetUp() override {
    // A skip or a fatal failure in SetUp keeps the test body from running, so the tests may take
    // all three daemons for granted.
    if (!TestClamd::Installed()) GTEST_SKIP() << "clamd is not installed";
    for (auto& daemon : daemons_) {
      daemon = std::make_unique<TestClamd>();
      ASSERT_TRUE(daemon->Problem().empty()) << daemon->Problem();
    }
    // Of mixed sizes, every seventh infected.
    for (size_t i = 0; i < kFiles; ++i) {
      const std::string name = "F" + std::to_string(i);
      ScanJob job;
      job.DosPath = "C:\\" + name;
      // Files 3, 10, 17 and so on are infected, the odd ones with Kestrel and the even ones with
      // Eicar. The clean sizes wrap below 20000: file 0 is empty, file 152 has 19912 bytes and
      // file 153 has 43.
      job.HostPath = i % 7 == 3 ? WriteInfected(dir_.path(), name, i % 2 ? "Kestrel" : "Eicar")
                                : WriteClean(dir_.path(), name, std::string(i * 131 % 20000, 'z'));
      jobs_.push_back(job);
    }
  }

  std::string list() const {
    // Keeps the order of daemons_, which the test that kills all three relies on when it matches
    // the loss lines by index.
    return daemons_[0]->SocketPath() + "," + daemons_[1]->SocketPath() + "," + daemons_[2]->SocketPath();
  }

  // The verdicts of the engine in this program.
  std::vector<ScanOutcome> inProcess() const {
    EngineHandle engine = Open("");
    std::vector<ScanOutcome> outcomes;
    for (const ScanJob& job : jobs_) outcomes.push_back(ScanHostFile(*engine, job.HostPath));
    return outcomes;
  }

  // Scans every file through the pool, calling `delivered` after each result.
  std::vector<std::pair<ScanJob, ScanOutcome>> scan(Engine& engine, const std::function<void(size_t)>& delivered) {
    std::vector<std::pair<ScanJob, ScanOutcome>> results;
    // The callback appends to results without a lock, so it depends on the pool making its calls
    // one at a time. It also refers to locals of this function, so the pool has to be finished
    // before the return.
    ScanPool* pool = StartScanPool(engine, kWorkers, [&](const ScanJob& job, const ScanOutcome& outcome) {
      results.emplace_back(job, outcome);
      delivered(results.size());
    });
    for (const ScanJob& job : jobs_) SubmitScan(*pool, job);
    FinishScanPool(pool);
    return results;
  }

  // Members are destroyed in reverse order, so the daemons are gone before the directory object
  // that holds the files they scan.
  TempDir dir_;
  std::array<std::unique_ptr<TestClamd>, 3> daemons_;
  std::vector<ScanJob> jobs_;
};

TEST_F(ThreeClamds, ADaemonKilledMidScanHandsItsFilesToTheOthers) {
  const std::vector<ScanOutcome> expected = inProcess();
  EngineHandle engine = Open(list());
  ASSERT_TRUE(engine);
  const auto results = scan(*engine, [&](size_t done) {
    // The count grows by one with each result, so the equality holds once, at the 60th.
    if (done == kFiles / 5) daemons_[1]->Kill();
  });

  ASSERT_EQ(results.size(), kFiles) << "every file once";
  for (size_t i = 0; i < kFiles; ++i) {
    const auto& [job, outcome] = results[i];
    // Shows that files handed to another daemon still come out in their old place.
    EXPECT_EQ(job.DosPath, jobs_[i].DosPath);
    EXPECT_EQ(outcome.Result, expected[i].Result) << job.DosPath << ": " << outcome.Problem;
    EXPECT_EQ(outcome.VirusName, expected[i].VirusName) << job.DosPath;
  }
  const std::vector<std::string> lines = DaemonLossLines(*engine);
  ASSERT_EQ(lines.size(), 1u);
  const std::string lost = "clamd at " + daemons_[1]->SocketPath() + " was lost during the scan: ";
  ASSERT_EQ(lines[0].rfind(lost, 0), 0u) << lines[0];
  // The text after the prefix must start with the number of files handed over; stoi stops at the
  // first character that is not a digit. The exact number depends on timing, so at least 1 is all
  // that is asked.
  EXPECT_GE(std::stoi(lines[0].substr(lost.size())), 1) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(" handed to the others.")) << lines[0];
}

TEST_F(ThreeClamds, WhenEveryDaemonIsLostTheRestIsNotScannedAndSaysSo) {
  const std::vector<ScanOutcome> expected = inProcess();
  EngineHandle engine = Open(list());
  ASSERT_TRUE(engine);
  const size_t killedAfter = kFiles / 10;
  const auto results = scan(*engine, [&](size_t done) {
    if (done == killedAfter)
      for (auto& daemon : daemons_) daemon->Kill();
  });

  ASSERT_EQ(results.size(), kFiles) << "every file once";
  size_t notScanned = 0;
  for (size_t i = 0; i < kFiles; ++i) {
    const ScanOutcome& outcome = results[i].second;
    if (outcome.Result == Verdict::Unreadable) {
      ++notScanned;
      // The kill happens during delivery of the 30th result, so indexes 0 to 29 were settled
      // before it. Later files may still carry a verdict, if their scan had ended by then.
      EXPECT_GE(i, killedAfter) << results[i].first.DosPath << " was delivered before the daemons were killed";
    } else {
      EXPECT_EQ(outcome.Result, expected[i].Result) << results[i].first.DosPath;
    }
  }
  // More than 150 files must be left over, which also limits how far the workers may run ahead of
  // delivery.
  EXPECT_GT(notScanned, kFiles / 2);
  EXPECT_EQ(results.back().second.Problem, "not scanned: no clamd of the pool is left");
  const std::vector<std::string> lines = DaemonLossLines(*engine);
  // One line for each lost daemon, in the order of the list, then a closing line for the pool as a
  // whole.
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i].rfind("clamd at " + daemons_[i]->SocketPath() + " was lost during the scan: ", 0), 0u) << lines[i];
  EXPECT_EQ(lines[3], "No clamd of the pool was left: the files listed as not readable were not scanned.");
}

TEST_F(ThreeClamds, ADaemonThatCannotBeReachedAtTheStartIsLeftOutAndNamed) {
  const std::string nobody = dir_ / "nobody.sock";
  EngineHandle engine = Open(daemons_[0]->SocketPath() + "," + nobody);
  ASSERT_TRUE(engine);
  const std::vector<std::string> head = DaemonHeadLines(*engine);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0].rfind("clamd at " + nobody + " cannot be reached: ", 0), 0u) << head[0];
  EXPECT_TRUE(head[0].ends_with("; the scan goes on without it")) << head[0];
  // File 3 is one of the infected ones. Four turns are more than the two addresses in the list, so
  // a turn must not end up at the absent daemon.
  for (size_t turn = 0; turn < 4; ++turn)
    EXPECT_EQ(ScanHostFile(*engine, jobs_[3].HostPath, turn).Result, Verdict::Infected) << turn;
  EXPECT_TRUE(DaemonLossLines(*engine).empty()) << "it was never in use";

  std::string problem;
  EngineSettings none;
  // With no daemon answering, opening fails as a whole, and the message gives the number tried and
  // then the first one's trouble.
  none.Clamd = nobody + "," + std::string(dir_ / "nobody2.sock");
  EXPECT_EQ(OpenEngine(none, problem), nullptr);
  EXPECT_EQ(problem.rfind("none of the 2 clamd daemons answers: clamd at " + nobody + " cannot be reached", 0), 0u)
      << problem;
}

}  // namespace
