/*
 * Tests that a scan pool returns results in submission order on the submitting thread, for an
 * engine in the program and for a clamd. The files' outcomes follow from their index, so ManyJobs
 * and Expected must apply the same rules in the same order. The callback records each delivery and
 * the largest backlog, which is checked against the number of workers.
 */
#include "outside/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "support/clamd_fixture.h"
#include "support/infected_files.h"
#include "support/temp_dir.h"

namespace {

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
    // Divisibility by 7 is tested first: file 21 is absent although 3 divides it as well.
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
    // The result just recorded still counts as pending: with 9 submitted and 4 now delivered, 9 -
    // 4 + 1 = 6.
    mostPending = std::max(mostPending, submitted - delivered.size() + 1);
  });
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Set before SubmitScan, so that a delivery made during that call sees the new job counted.
    submitted = i + 1;
    SubmitScan(*pool, jobs[i]);
    if (i % 10 == 0) DeliverFinished(*pool);
  }
  // The callback refers to locals of this function, so the pool has to be finished before they are
  // read or go away.
  FinishScanPool(pool);

  ASSERT_EQ(delivered.size(), jobs.size());
  for (int i = 0; i < count; ++i) {
    const auto& d = delivered[static_cast<size_t>(i)];
    EXPECT_EQ(d.Job.DosPath, jobs[static_cast<size_t>(i)].DosPath);
    EXPECT_EQ(d.Outcome.Result, Expected(i)) << d.Job.DosPath << ": " << d.Outcome.Problem;
    EXPECT_EQ(d.Thread, std::this_thread::get_id());
  }
  // About four pending per worker, plus the one being submitted.
  size_t threads = workers > 0 ? static_cast<size_t>(workers) : std::max(1u, std::thread::hardware_concurrency());
  // Three workers give a limit of 13. For a count of 0 the machine's own number of threads is
  // used, and since hardware_concurrency may return 0 when it does not know, at least one is
  // assumed.
  EXPECT_LE(mostPending, 4 * threads + 1);
}

std::unique_ptr<Engine, void (*)(Engine*)> OpenOwn(const std::string& clamd) {
  EngineSettings settings;
  settings.Clamd = clamd;
  settings.Databases = {std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB"};
  std::string problem;
  std::unique_ptr<Engine, void (*)(Engine*)> engine(OpenEngine(settings, problem), CloseEngine);
  // Recorded without stopping, since a fatal assertion needs a void function; callers check the
  // pointer themselves.
  EXPECT_TRUE(engine) << problem;
  return engine;
}

TEST(ScanPool, HandsResultsBackInSubmissionOrderOnTheSubmittingThread) {
  auto engine = OpenOwn("");
  ASSERT_TRUE(engine);
  for (int workers : {1, 3, 0}) ExpectOrderedResults(*engine, workers, 300);
}

TEST(ScanPool, FinishingAnEmptyPoolDeliversNothing) {
  auto engine = OpenOwn("");
  ASSERT_TRUE(engine);
  int calls = 0;
  ScanPool* pool = StartScanPool(*engine, 2, [&](const ScanJob&, const ScanOutcome&) { ++calls; });
  // Delivering with nothing submitted must return without a callback and without waiting for one.
  DeliverFinished(*pool);
  FinishScanPool(pool);
  EXPECT_EQ(calls, 0);
}

class ClamdPool : public ClamdFixture {};

TEST_F(ClamdPool, HandsResultsBackInSubmissionOrder) {
  auto engine = OpenOwn(SocketPath());
  ASSERT_TRUE(engine);
  ExpectOrderedResults(*engine, 4, 60);
}

}  // namespace
