// Which signatures a scan used, and the warnings a user must see when they
// cannot find real viruses: only the built-in test signatures, an old newest
// database, or a daemon that holds none of ClamAV's. The lines go at the
// head of a report and again in its closing summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/engine/databases.h"

// clamd's VERSION answer: "ClamAV 1.4.6/27500/Tue Jan 10 08:30:00 2025",
// or only "ClamAV 1.4.6" when the daemon loaded no ClamAV database.
struct DaemonVersion {
  std::string Address;          // as shown: a socket path or host:port
  std::string Engine;           // "ClamAV 1.4.6"
  std::string DatabaseVersion;  // "" when the daemon named none
  int64_t DatabaseDate = 0;     // 0 when unknown
};
DaemonVersion ParseDaemonVersion(const std::string& address, const std::string& answer);

// The newest database older than this many days is old.
constexpr int kDefaultSignatureAgeDays = 7;

struct SignatureSummary {
  uint64_t Loaded = 0;                  // signatures in this program's engine
  std::vector<DatabaseFile> Databases;  // loaded in this program
  bool ThroughDaemon = false;
  DaemonVersion Daemon;
  std::vector<std::string> NotInUse;         // our files the daemon's databases stand in for
  std::vector<std::string> LibraryWarnings;  // libclamav's own, printable
  int AgeLimitDays = kDefaultSignatureAgeDays;
};

// The report head's lines after "Engine: ...": the count, each database
// with its version and date, the age of the newest.
std::vector<std::string> SignatureHeadLines(const SignatureSummary& summary, int64_t now);
// The count and the newest database's age for the closing summary ("" when
// the daemon's answer says nothing of them).
std::string SignatureSummaryValue(const SignatureSummary& summary, int64_t now);
// Each warning as lines of at most `width` columns, the first starting
// "WARNING: ".
std::vector<std::string> SignatureWarnings(const SignatureSummary& summary, int64_t now, size_t width);
