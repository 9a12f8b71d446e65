/*
 * Checks how the engine copes with a clamd that answers too slowly, using a fake daemon on a
 * socket in a temporary directory. A late verdict makes that scan unreadable and drops the daemon,
 * so the next scan fails without asking it. A late pong means that OpenEngine returns no engine
 * and says why in problem.
 */
#include "outside/engine/clamd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_clamd.h"
#include "support/infected_files.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

// Lets unique_ptr release an engine through CloseEngine. A unique_ptr skips its deleter when it
// holds null, so a failed OpenEngine needs no check here.
struct EngineCloser {
  void operator()(Engine* engine) const { CloseEngine(engine); }
};

// The settings a run takes from its environment, with a one-second limit.
EngineSettings throughDaemon(const TempDir& dir, ScopedEnvironment& environment) {
  environment.set("ZORVALIN_CLAMD", dir / "clamd.sock");
  environment.set("ZORVALIN_CLAMD_TIMEOUT", "1");
  return EngineSettingsFromEnvironment(true);
}

struct SlowDaemonCase {
  const char* name;
  Pace verdict;
};
const SlowDaemonCase kSlowDaemonCases[] = {
    {"a verdict that drips a byte at a time", Pace::Drips},
    {"a verdict that never comes", Pace::Stalls},
};

TEST(SlowClamd, MissesItsTimeLimitOnceAndIsDroppedForTheRestOfTheRun) {
  for (const SlowDaemonCase& c : kSlowDaemonCases) {
    TempDir dir;
    ScopedEnvironment environment;
    // The first pace is for the pong at opening, the second for verdicts, so here the engine opens
    // normally and the scan is what runs late.
    FakeClamd daemon(dir / "clamd.sock", Pace::AtOnce, c.verdict);
    std::string problem;
    std::unique_ptr<Engine, EngineCloser> engine(OpenEngine(throughDaemon(dir, environment), problem));
    ASSERT_TRUE(engine) << c.name << ": " << problem;

    const ScanOutcome first = ScanHostFile(*engine, WriteInfected(dir.path(), "one", "Eicar"));
    EXPECT_EQ(first.Result, Verdict::Unreadable) << c.name;
    EXPECT_NE(first.Problem.find("no whole answer in time"), std::string::npos) << c.name << ": " << first.Problem;
    const ScanOutcome second = ScanHostFile(*engine, WriteInfected(dir.path(), "two", "Eicar"));
    EXPECT_EQ(second.Result, Verdict::Unreadable) << c.name;
    EXPECT_NE(second.Problem.find("missed a time limit"), std::string::npos) << c.name << ": " << second.Problem;
    // Two files were scanned but one request arrived: the second was refused by the engine itself.
    EXPECT_EQ(daemon.ScanRequests(), 1) << c.name << ": the dropped daemon was asked again";
  }
}

TEST(SlowClamd, APongThatDripsIsNoAnswer) {
  TempDir dir;
  ScopedEnvironment environment;
  FakeClamd daemon(dir / "clamd.sock", Pace::Drips, Pace::AtOnce);
  std::string problem;
  std::unique_ptr<Engine, EngineCloser> engine(OpenEngine(throughDaemon(dir, environment), problem));
  EXPECT_FALSE(engine);
  EXPECT_NE(problem.find("does not answer: no whole answer in time"), std::string::npos) << problem;
}

}  // namespace
