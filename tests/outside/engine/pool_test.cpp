/*
 * Tests that a scan pool hands back one result per job, in the order of submission and on the
 * submitting thread, even when workers finish out of order or die. ManyJobs writes files whose
 * outcome follows from their index, Expected works that outcome out again, and
 * ExpectOrderedResults runs the jobs through a pool and compares the two. Two further tests
 * disturb the workers, one by killing a process and one with a daemon that holds back its first
 * answer. The callbacks write to locals of the test, so FinishScanPool has to return before those
 * are read.
 */
#include "outside/engine/pool.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <thread>
#include <vector>

#include "support/clamd_fixture.h"
#include "support/fake_clamd.h"
#include "support/infected_files.h"
#include "support/temp_dir.h"

namespace {

// One callback's arguments, copied together with the thread it ran on, because the checks come
// after the pool is finished.
struct Delivered {
  ScanJob Job;
  ScanOutcome Outcome;
  std::thread::id Thread;
};

// Many small files, every third infected, every seventh absent, so
// outcomes differ and finish out of order.
std::vector<ScanJob> ManyJobs(const TempDir& dir, int count) {
  std::vector<ScanJob> jobs;
  for (int i = 0; i < count; ++i) {
    std::string name = "f" + std::to_string(i);
    ScanJob job;
    job.DosPath = "C:\\" + name;
    // The test for 7 comes first, so file 21, which 3 divides too, is absent and not infected;
    // Expected must keep the same order.
    if (i % 7 == 0) job.HostPath = dir / name;
    else if (i % 3 == 0) job.HostPath = WriteInfected(dir.path(), name, "Kestrel");
    else job.HostPath = WriteClean(dir.path(), name, std::string(static_cast<size_t>(i) * 97, 'a'));
    jobs.push_back(job);
  }
  return jobs;
}

Verdict Expected(int i) {
  if (i % 7 == 0) return Verdict::Unreadable;
  return i % 3 == 0 ? Verdict::Infected : Verdict::Clean;
}

void ExpectOrderedResults(Engine& engine, int workers, int count) {
  TempDir dir;
  std::vector<ScanJob> jobs = ManyJobs(dir, count);
  std::vector<Delivered> delivered;
  size_t submitted = 0, mostPending = 0;
  ScanPool* pool = StartScanPool(engine, workers, [&](const ScanJob& job, const ScanOutcome& outcome) {
    delivered.push_back({job, outcome, std::this_thread::get_id()});
    // Counts the results outstanding just before this one came: with 5 submitted and this the
    // second delivered, 5 - 2 + 1 = 4.
    mostPending = std::max(mostPending, submitted - delivered.size() + 1);
  });
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Raised before the call, so that a result delivered from inside SubmitScan is measured
    // against a count that includes this job.
    submitted = i + 1;
    SubmitScan(*pool, jobs[i]);
    if (i % 10 == 0) DeliverFinished(*pool);
  }
  FinishScanPool(pool);

  // A fatal check, because the loop below indexes `delivered` by job number.
  ASSERT_EQ(delivered.size(), jobs.size());
  for (int i = 0; i < count; ++i) {
    const auto& d = delivered[static_cast<size_t>(i)];
    EXPECT_EQ(d.Job.DosPath, jobs[static_cast<size_t>(i)].DosPath);
    EXPECT_EQ(d.Outcome.Result, Expected(i)) << d.Job.DosPath << ": " << d.Outcome.Problem;
    EXPECT_EQ(d.Thread, std::this_thread::get_id());
  }
  EXPECT_LE(mostPending, kMostResultsWaiting + 1);
}

// The unique_ptr calls CloseEngine for a real engine and nothing for a null one. A fatal assertion
// cannot be used in a function that returns a value, so a failure is recorded here and callers
// assert on the pointer before they use it.
std::unique_ptr<Engine, void (*)(Engine*)> OpenOwn(const std::string& clamd) {
  EngineSettings settings;
  settings.Clamd = clamd;
  settings.Databases = {std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB"};
  std::string problem;
  std::unique_ptr<Engine, void (*)(Engine*)> engine(OpenEngine(settings, problem), CloseEngine);
  EXPECT_TRUE(engine) << problem;
  return engine;
}

TEST(ScanPool, HandsResultsBackInSubmissionOrderOnTheSubmittingThread) {
  auto engine = OpenOwn("");
  ASSERT_TRUE(engine);
  // With 300 jobs, 43 files are absent, 85 infected and 172 clean.
  for (int workers : {1, 3, 0}) ExpectOrderedResults(*engine, workers, 300);
}

TEST(ScanPool, FinishingAnEmptyPoolDeliversNothing) {
  auto engine = OpenOwn("");
  ASSERT_TRUE(engine);
  int calls = 0;
  ScanPool* pool = StartScanPool(*engine, 2, [&](const ScanJob&, const ScanOutcome&) { ++calls; });
  DeliverFinished(*pool);
  FinishScanPool(pool);
  EXPECT_EQ(calls, 0);
}

// The pool's worker processes: the children of this test process.
std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this read. The line is then empty, has no ")" and
    // is passed over.
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold blanks, so read after ")".
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    // A killed worker stays in /proc as a zombie until its parent collects it, so state Z does not
    // count as a running child.
    if (rest >> state >> parent && parent == getpid() && state != 'Z') pids.push_back(std::stoi(name));
  }
  return pids;
}

TEST(ScanPool, AWorkerThatDiesIsReplacedAndTheScanGoesOn) {
  auto engine = OpenOwn("");
  ASSERT_TRUE(engine);
  TempDir dir;
  std::vector<ScanJob> jobs = ManyJobs(dir, 60);
  std::vector<ScanOutcome> outcomes;
  ScanPool* pool = StartScanPool(*engine, 2, [&](const ScanJob&, const ScanOutcome& o) { outcomes.push_back(o); });
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (i == 10) {
      const std::vector<pid_t> workers = ChildProcesses();
      ASSERT_FALSE(workers.empty());
      // SIGKILL cannot be caught, so the worker gets no chance to hand over what it holds.
      kill(workers.front(), SIGKILL);
    }
    SubmitScan(*pool, jobs[i]);
  }
  FinishScanPool(pool);
  // Even lost jobs must yield an outcome. The results are compared from job 30 on, which leaves
  // room for whatever the dead worker had taken around job 10.
  ASSERT_EQ(outcomes.size(), jobs.size());
  // The jobs the dead worker held are lost to it; every later one is read.
  for (size_t i = 30; i < jobs.size(); ++i)
    EXPECT_EQ(outcomes[i].Result, Expected(static_cast<int>(i))) << i << ": " << outcomes[i].Problem;
  EXPECT_TRUE(ChildProcesses().empty()) << "no worker is left behind";
}

// Results wait for a slow file before them, but the other workers do not:
// they go on with the files after it.
TEST(ScanPool, ASlowFileDoesNotHoldUpTheOtherWorkers) {
  TempDir dir;
  FakeClamd daemon(dir / "clamd.sock", Pace::AtOnce, Pace::FirstWaitsForOthers);
  auto engine = OpenOwn(dir / "clamd.sock");
  ASSERT_TRUE(engine);
  std::vector<ScanJob> jobs;
  for (int i = 0; i < 2 * FakeClamd::kOthersBeforeFirst; ++i) {
    const std::string name = "f" + std::to_string(i);
    jobs.push_back({WriteClean(dir.path(), name, name), "C:\\" + name, 0, {}});
  }
  std::vector<std::string> delivered;
  ScanPool* pool =
      StartScanPool(*engine, 2, [&](const ScanJob& job, const ScanOutcome&) { delivered.push_back(job.DosPath); });
  for (const ScanJob& job : jobs) SubmitScan(*pool, job);
  FinishScanPool(pool);

  // Shows that the daemon was given enough later files while the first answer was held back; the
  // order check below shows that delivery still waited for the first.
  EXPECT_GE(daemon.ScansBeforeFirstAnswer(), FakeClamd::kOthersBeforeFirst);
  ASSERT_EQ(delivered.size(), jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(delivered[i], jobs[i].DosPath);
}

class ClamdPool : public ClamdFixture {};

TEST_F(ClamdPool, HandsResultsBackInSubmissionOrder) {
  auto engine = OpenOwn(SocketPath());
  ASSERT_TRUE(engine);
  ExpectOrderedResults(*engine, 4, 60);
}

}  // namespace
