// A run through one clamd or several: which daemon a file goes to, and what
// becomes of a file whose daemon fails while checking it.
//
// Each worker process has a turn; a file goes to the turn-th daemon still
// in use, so the workers are spread evenly over the daemons and each keeps
// its session with one. A daemon that fails is lost for the whole run (the
// mark is shared by every process), and the file it was checking goes to
// the next daemon still in use. The file's verdict is had once, wherever it
// came from, so every file is counted once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outside/engine/clamd.h"
#include "outside/engine/engine.h"
#include "outside/engine/signatures.h"

// Neither a socket path nor a host:port sensibly holds one.
constexpr char kClamdListSeparator = ',';
// A file's hand-overs travel with its verdict as one bit per daemon.
constexpr size_t kMostClamdDaemons = 64;
// A file that two daemons failed on goes to no third: a file that makes a
// daemon crash or overrun its time limit would otherwise take down the whole
// pool, one daemon after another.
constexpr int kMostDaemonsPerFile = 2;

struct ClamdPool {
  std::vector<ClamdAddress> Daemons;  // in the order listed
  // Per daemon: why it could not be reached when the run began ("" when it
  // could), and how many files it failed on that another daemon checked.
  std::vector<std::string> Unreachable;
  std::vector<uint64_t> HandedOver;
};

// The entries of a list, blanks around each taken away, empty ones left out.
std::vector<std::string> ClamdListEntries(std::string_view list);
// Every entry a daemon's address, none listed twice.
bool ParseClamdList(const std::string& list, std::vector<ClamdAddress>& daemons, std::string& problem);

// Pings every daemon and asks the first that answers its version. A daemon
// that does not answer is left out of the run; when none answers, false
// with the reason.
bool OpenClamdPool(const std::string& list, int replySeconds, ClamdPool& pool, DaemonVersion& version,
                   std::string& problem);

// The file open on `fd`, checked by the daemon the turn picks; the daemons
// that failed on it are in the outcome's HandedOverFrom.
ScanOutcome ScanWithClamdPool(const ClamdPool& pool, int fd, size_t turn);

// Counts, in the process that writes the report, the hand-overs a verdict
// tells of.
void NoteHandOvers(ClamdPool& pool, const ScanOutcome& outcome);

// For the report's head: each daemon left out at the start.
std::vector<std::string> ClamdPoolHeadLines(const ClamdPool& pool);
// For its end: each daemon lost during the scan, with its hand-overs.
std::vector<std::string> ClamdPoolLossLines(const ClamdPool& pool);
