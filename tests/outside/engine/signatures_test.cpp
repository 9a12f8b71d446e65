/*
 * Checks the wording about signature databases: the warnings, the head lines and the short summary
 * value. Small builders make a SignatureSummary either as if databases were loaded here or by
 * parsing a daemon's version answer. The functions under test receive the current time as an
 * argument, so ages come out the same on any day the tests run.
 */
#include "outside/engine/signatures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kDay = 24 * 60 * 60;
// A fixed present, 15 January 2027 at 08:00 UTC, which puts the fresh daemon answer in the table
// below about an hour in the past.
constexpr int64_t kNow = 1800000000;

// One day old, so newer than the ClamAV file in cases such as clamav(8). An expected age of 8 days
// there shows that our own file does not count as the newest.
DatabaseFile own() { return {"/usr/lib/zorvalink/VIRSIG.NDB", "VIRSIG.NDB", "", kNow - kDay, true}; }
DatabaseFile clamav(int64_t ageDays) {
  return {"/var/lib/clamav/daily.cld", "daily.cld", "27500", kNow - ageDays * kDay, false};
}

SignatureSummary local(std::vector<DatabaseFile> files) {
  SignatureSummary summary;
  summary.Loaded = 6;
  summary.Databases = std::move(files);
  return summary;
}

// Goes through ParseDaemonVersion instead of filling in the fields, so the daemon cases test the
// parsing as well.
SignatureSummary daemon(const std::string& answer) {
  SignatureSummary summary;
  summary.ThroughDaemon = true;
  summary.Daemon = ParseDaemonVersion("/run/clamav/clamd.ctl", answer);
  summary.NotInUse = {"VIRSIG.NDB"};
  return summary;
}

std::string allText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Undoes the wrapping, so a phrase broken across two lines can still be found: "WARNING: a" and "
// b" give "WARNING: a b". Each line needs a character that is not a blank, or substr throws.
std::string oneLine(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
  return text;
}

struct WarningCase {
  const char* name;
  SignatureSummary summary;
  const char* want;  // a phrase of the warnings, "" for none
};

TEST(SignatureWarnings, SayWhenTheScanCannotFindRealViruses) {
  // Both limits change the outcome against the usual 7 days: 3 days is over a limit of 2, and 30
  // days is within a limit of 60.
  SignatureSummary tighter = local({own(), clamav(3)});
  tighter.AgeLimitDays = 2;
  SignatureSummary looser = local({own(), clamav(30)});
  looser.AgeLimitDays = 60;
  // The database is one day old, so the warning expected here can come from the library's text
  // alone.
  SignatureSummary libraryWarned = local({own(), clamav(1)});
  libraryWarned.LibraryWarnings = {"The virus database is older than 7 days!"};
  const WarningCase kCases[] = {
      {"own test signatures only", local({own()}),
       "Only Zorvalink's built-in test signatures are loaded: this scan "
       "finds test files, not real viruses."},
      {"the way to real ones", local({own()}), "freshclam service (clamav-freshclam) or run freshclam"},
      {"fresh ClamAV databases", local({own(), clamav(2)}), ""},
      {"old ClamAV databases, ours fresh", local({own(), clamav(8)}), "The newest signature database is 8 days old"},
      {"a limit of fewer days", tighter, "is 3 days old (the limit is 2 days"},
      {"a limit of more days", looser, ""},
      {"libclamav's own", libraryWarned, "WARNING: ClamAV: The virus database is older than 7 days!"},
      {"a daemon without ClamAV's", daemon("ClamAV 1.4.6"), "clamd at /run/clamav/clamd.ctl names no ClamAV database"},
      {"a daemon with fresh ones", daemon("ClamAV 1.4.6/27500/Fri Jan 15 07:00:00 2027"), ""},
      {"a daemon with old ones", daemon("ClamAV 1.4.6/27500/Thu Jan  9 08:30:00 2025"),
       "days old (the limit is 7 days"},
  };
  for (const WarningCase& c : kCases) {
    const std::vector<std::string> lines = SignatureWarnings(c.summary, kNow, 76);
    if (*c.want == 0) {
      EXPECT_TRUE(lines.empty()) << c.name << ": " << allText(lines);
      continue;
    }
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.front().rfind("WARNING: ", 0), 0u) << c.name;
    EXPECT_NE(oneLine(lines).find(c.want), std::string::npos) << c.name << ": " << allText(lines);
    // 76 is the width passed to SignatureWarnings, so a long text must have been broken into
    // several lines.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 76u) << c.name << ": " << line;
  }
}

TEST(SignatureHead, NamesEachDatabaseWithItsVersionDateAndTheNewestAge) {
  const std::string head = allText(SignatureHeadLines(local({own(), clamav(3)}), kNow));
  EXPECT_NE(head.find("Signatures loaded: 6\n"), std::string::npos) << head;
  EXPECT_NE(head.find("  VIRSIG.NDB, file of "), std::string::npos) << head;
  EXPECT_NE(head.find("  daily.cld, version 27500 of "), std::string::npos) << head;
  EXPECT_NE(head.find("Newest database: 3 days old"), std::string::npos) << head;
  EXPECT_EQ(SignatureSummaryValue(local({own()}), kNow), "6 (test signatures only)");
  // The singular "day" is part of the check.
  EXPECT_EQ(SignatureSummaryValue(local({own(), clamav(1)}), kNow), "6 (newest 1 day old)");
}

TEST(SignatureHead, ThroughADaemonItsAnswerCountsAndOursAreNamedUnused) {
  const SignatureSummary summary = daemon("ClamAV 1.4.6/27500/Thu Jan  9 08:30:00 2025");
  EXPECT_EQ(summary.Daemon.Engine, "ClamAV 1.4.6");
  EXPECT_EQ(summary.Daemon.DatabaseVersion, "27500");
  EXPECT_GT(summary.Daemon.DatabaseDate, 0);
  // The database's own date serves as the present, which makes its age zero whatever time zone the
  // date was read in.
  const std::string head = allText(SignatureHeadLines(summary, summary.Daemon.DatabaseDate));
  EXPECT_NE(head.find("Daemon: ClamAV 1.4.6, databases version 27500 of 2025-01-09"), std::string::npos) << head;
  EXPECT_NE(head.find("Not in use, the daemon's databases count: VIRSIG.NDB"), std::string::npos) << head;
  EXPECT_EQ(head.find("Signatures loaded"), std::string::npos) << head;
  EXPECT_EQ(SignatureSummaryValue(daemon("ClamAV 1.4.6"), kNow), "clamd's, no ClamAV database");
}

}  // namespace
