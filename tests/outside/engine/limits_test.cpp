/*
 * Checks scan limits from the environment to the verdict. One table feeds values through the
 * variables and looks at the parsed field or the refusal. Another turns the names the engine
 * reports for a reached limit into readable reasons. The last test scans a real nested archive
 * under tight limits and expects Incomplete with the matching reason, where the default limits
 * still find the marker inside.
 */
#include "outside/engine/limits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "outside/engine/engine.h"
#include "support/infected_files.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kVariables[] = {"ZORVALIN_MAX_FILESIZE", "ZORVALIN_MAX_SCANSIZE", "ZORVALIN_MAX_RECURSION",
                                      "ZORVALIN_MAX_FILES"};

// The member pointer picks the field a variable should fill, so one loop can check all four
// limits. A wanted 0 is a real value and differs from nullopt.
struct ParseCase {
  const char* name;
  const char* variable;
  const char* value;
  std::optional<uint64_t> ScanLimitSettings::*field;
  std::optional<uint64_t> want;  // nullopt: refused
};

// Units are powers of two and may be written small: 512k is 512 times 1024, or 524288 bytes. The
// count 4294967296 is 2 to the 32nd, one past the largest 32-bit value. 99999999999G would be
// about 1.07e20 bytes, beyond the 1.8e19 that 64 bits can hold.
const ParseCase kParseCases[] = {
    {"megabytes", "ZORVALIN_MAX_FILESIZE", "100M", &ScanLimitSettings::FileSize, 100ull << 20},
    {"kilobytes in small letters", "ZORVALIN_MAX_SCANSIZE", "512k", &ScanLimitSettings::ScanSize, 512ull << 10},
    {"gigabytes", "ZORVALIN_MAX_FILESIZE", "2G", &ScanLimitSettings::FileSize, 2ull << 30},
    {"bytes", "ZORVALIN_MAX_FILESIZE", "4096", &ScanLimitSettings::FileSize, 4096},
    {"off", "ZORVALIN_MAX_FILESIZE", "0", &ScanLimitSettings::FileSize, 0},
    {"levels", "ZORVALIN_MAX_RECURSION", "5", &ScanLimitSettings::Recursion, 5},
    {"files", "ZORVALIN_MAX_FILES", "20000", &ScanLimitSettings::Files, 20000},
    {"a word", "ZORVALIN_MAX_FILESIZE", "big", &ScanLimitSettings::FileSize, std::nullopt},
    {"a unit alone", "ZORVALIN_MAX_SCANSIZE", "M", &ScanLimitSettings::ScanSize, std::nullopt},
    {"negative", "ZORVALIN_MAX_FILESIZE", "-1", &ScanLimitSettings::FileSize, std::nullopt},
    {"a count takes no unit", "ZORVALIN_MAX_FILES", "10K", &ScanLimitSettings::Files, std::nullopt},
    {"a count past 32 bits", "ZORVALIN_MAX_RECURSION", "4294967296", &ScanLimitSettings::Recursion, std::nullopt},
    {"a size that overflows", "ZORVALIN_MAX_FILESIZE", "99999999999G", &ScanLimitSettings::FileSize, std::nullopt},
};

TEST(ScanLimits, ComeFromTheEnvironmentAndAWrongValueIsNamed) {
  for (const ParseCase& c : kParseCases) {
    ScopedEnvironment environment;
    // Clears all four first, so that neither the caller's environment nor an earlier row can add a
    // value or a problem.
    for (const char* variable : kVariables) environment.unset(variable);
    environment.set(c.variable, c.value);
    const ScanLimitSettings limits = ScanLimitsFromEnvironment();
    if (c.want) {
      EXPECT_EQ(limits.*c.field, c.want) << c.name;
      EXPECT_EQ(limits.Problem, "") << c.name;
    } else {
      // A refused value leaves its field empty, and the problem quotes it as variable=value, for
      // instance ZORVALIN_MAX_FILES=10K.
      EXPECT_FALSE(limits.*c.field) << c.name;
      EXPECT_NE(limits.Problem.find(std::string(c.variable) + "=" + c.value), std::string::npos)
          << c.name << ": " << limits.Problem;
    }
  }
}

TEST(ScanLimits, EachLimitReachedHasItsReason) {
  // In the order file size, scan size, nesting depth and number of files, as the reasons below
  // show.
  const ScanLimits known{100ull << 20, 400ull << 20, 17, 10000};
  struct Case {
    const char* name;
    const ScanLimits* limits;
    const char* want;
  };
  // With known limits the reason gives the number; a limit without a field here, such as
  // MaxScanTime, is just named. A null pointer means that the daemon's settings are not known, so
  // clamd is named instead. The .UNOFFICIAL ending must not show in the reason.
  const Case kCases[] = {
      {"Heuristics.Limits.Exceeded.MaxFileSize", &known, "holds a file larger than the 100 MB limit"},
      {"Heuristics.Limits.Exceeded.MaxScanSize", &known, "holds more than the 400 MB scan limit"},
      {"Heuristics.Limits.Exceeded.MaxRecursion", &known, "holds archives nested more than 17 deep"},
      {"Heuristics.Limits.Exceeded.MaxFiles", &known, "holds more than 10000 files"},
      {"Heuristics.Limits.Exceeded.MaxScanTime", &known, "reached the engine's MaxScanTime limit"},
      {"Heuristics.Limits.Exceeded.MaxScanSize.UNOFFICIAL", nullptr, "reached clamd's MaxScanSize limit"},
      {"Heuristics.Limits.Exceeded", nullptr, "reached clamd's scan limit"},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(IsLimitName(c.name)) << c.name;
    EXPECT_EQ(LimitReason(c.name, c.limits), c.want) << c.name;
  }
  EXPECT_FALSE(IsLimitName("Heuristics.Broken.Executable"));
  // A unit is used when the size divides evenly: 1536 is one and a half KB and stays in bytes,
  // while 3072 becomes 3 KB.
  EXPECT_EQ(SizeText(1536), "1536 bytes");
  EXPECT_EQ(SizeText(3 * 1024), "3 KB");
}

struct EngineCloser {
  void operator()(Engine* engine) const { CloseEngine(engine); }
};

// An archive within an archive, the marker compressed in the inner one.
std::string nestedZip(const TempDir& dir) {
  // The 4000 bytes of filler alone go well past the 100-byte scan limit set in the test below.
  WriteClean(dir.path(), "filler.txt", std::string(4000, 'a'));
  WriteInfected(dir.path(), "inner.txt", "Eicar");
  // The -j option stores bare names without the temporary directory's path. A missing zip program
  // shows up as a status other than 0.
  EXPECT_EQ(RunProgram("/usr/bin/env", {"zip", "-9qj", dir / "inner.zip", dir / "filler.txt", dir / "inner.txt"}).Status, 0);
  EXPECT_EQ(RunProgram("/usr/bin/env", {"zip", "-9qj", dir / "outer.zip", dir / "inner.zip"}).Status, 0);
  return dir / "outer.zip";
}

// libclamav would call such an archive clean; ours says what was not read.
TEST(ScanLimits, AnArchiveThatReachesALimitIsNotScannedCompletely) {
  TempDir dir;
  const std::string archive = nestedZip(dir);
  struct Case {
    const char* name;
    ScanLimitSettings limits;
    Verdict want;
    const char* reason;
  };
  // Filled in before the table, which copies them. A depth of 1 does not reach into the inner
  // archive, and 100 bytes are used up before the marker is reached.
  ScanLimitSettings shallow, small;
  shallow.Recursion = 1;
  small.ScanSize = 100;
  const Case kCases[] = {
      {"ClamAV's defaults", {}, Verdict::Infected, ""},
      {"nested too deep", shallow, Verdict::Incomplete, "nested more than 1 deep"},
      {"too much to read", small, Verdict::Incomplete, "more than the 100 bytes scan limit"},
  };
  for (const Case& c : kCases) {
    // Limits are part of the settings an engine is opened with, so each row opens its own engine
    // for the same archive.
    EngineSettings settings;
    settings.Databases = {std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB"};
    settings.Limits = c.limits;
    std::string problem;
    std::unique_ptr<Engine, EngineCloser> engine(OpenEngine(settings, problem));
    ASSERT_TRUE(engine) << problem;
    const ScanOutcome outcome = ScanHostFile(*engine, archive);
    EXPECT_EQ(outcome.Result, c.want) << c.name << ": " << outcome.VirusName << outcome.Problem;
    // The empty reason of the first row is found in any text, so for that row the verdict alone
    // decides.
    EXPECT_NE(outcome.Problem.find(c.reason), std::string::npos) << c.name << ": " << outcome.Problem;
  }
}

}  // namespace
