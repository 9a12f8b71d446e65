/*
 * Turns a list of addresses into a pool, gives each file to one daemon in use and words the losses
 * for the report. OpenClamdPool has to come first, as it sizes the per-daemon vectors that later
 * functions index in step with Daemons. Whether a daemon is in use is read from its address's
 * shared loss mark, set here at the start or by ScanWithClamd later. Scanning leaves the pool's
 * vectors alone and returns hand-overs as bits in the outcome; NoteHandOvers adds these to the
 * counts that ClamdPoolLossLines prints.
 */
#include "outside/engine/clamdpool.h"

#include <algorithm>
#include <optional>

#include "screen/text.h"

namespace {

// The index must stay below 64, the width of the mask; ParseClamdList refuses longer lists.
uint64_t bitOf(size_t daemon) { return uint64_t{1} << daemon; }

// The turn-th of the daemons still in use, counting round.
std::optional<size_t> daemonFor(const ClamdPool& pool, size_t turn) {
  std::vector<size_t> inUse;
  for (size_t i = 0; i < pool.Daemons.size(); ++i)
    if (!IsLost(pool.Daemons[i])) inUse.push_back(i);
  if (inUse.empty()) return std::nullopt;
  // With daemon 1 of 0, 1 and 2 lost, inUse is {0, 2} and turn 3 gives 3 % 2 = 1, so daemon 2.
  return inUse[turn % inUse.size()];
}

// Every daemon is lost: a single one says why in its own words.
ScanOutcome noDaemonLeft(const ClamdPool& pool, int fd) {
  if (pool.Daemons.size() != 1) return UnreadableOutcome("not scanned: no clamd of the pool is left");
  bool lost = false;
  // The loss mark is already set, so this returns the reason without asking the daemon.
  return ScanWithClamd(pool.Daemons.front(), fd, lost);
}

// The mark is also set for daemons that failed at the start; an empty Unreachable entry tells the
// later losses apart.
bool lostDuringScan(const ClamdPool& pool, size_t daemon) {
  return IsLost(pool.Daemons[daemon]) && pool.Unreachable[daemon].empty();
}

std::string filesText(uint64_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::vector<std::string> ClamdListEntries(std::string_view list) {
  std::vector<std::string> entries;
  for (;;) {
    const size_t separator = list.find(kClamdListSeparator);
    const std::string_view entry = TrimBlanks(list.substr(0, separator));
    if (!entry.empty()) entries.emplace_back(entry);
    if (separator == std::string_view::npos) return entries;
    list.remove_prefix(separator + 1);
  }
}

bool ParseClamdList(const std::string& list, std::vector<ClamdAddress>& daemons, std::string& problem) {
  daemons.clear();
  const std::vector<std::string> entries = ClamdListEntries(list);
  if (entries.empty()) {
    problem = "no clamd address given";
    return false;
  }
  if (entries.size() > kMostClamdDaemons) {
    problem = "more than " + std::to_string(kMostClamdDaemons) + " clamd daemons are listed";
    return false;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (std::find(entries.begin(), entries.begin() + static_cast<long>(i), entries[i]) != entries.begin() + static_cast<long>(i)) {
      problem = "clamd at " + PrintableText(entries[i]) + " is listed twice";
      return false;
    }
    ClamdAddress address;
    if (!ParseClamdAddress(entries[i], address, problem)) return false;
    daemons.push_back(std::move(address));
  }
  return true;
}

bool OpenClamdPool(const std::string& list, int replySeconds, ClamdPool& pool, DaemonVersion& version,
                   std::string& problem) {
  pool = ClamdPool{};
  if (!ParseClamdList(list, pool.Daemons, problem)) return false;
  pool.Unreachable.resize(pool.Daemons.size());
  pool.HandedOver.resize(pool.Daemons.size());
  bool asked = false;
  std::string firstProblem;
  for (size_t i = 0; i < pool.Daemons.size(); ++i) {
    ClamdAddress& daemon = pool.Daemons[i];
    // Set before the ping, whose wait is the smaller of this and kClamdPingSeconds.
    daemon.ReplySeconds = replySeconds;
    std::string why, answer;
    // The head names one daemon's signatures: the first that answers.
    if (PingClamd(daemon, why) && (asked || AskClamdVersion(daemon, answer, why))) {
      if (!asked) version = ParseDaemonVersion(ClamdAddressText(daemon), answer);
      asked = true;
      continue;
    }
    pool.Unreachable[i] = why;
    // The daemon keeps its place in the vector, so indexes and hand-over bits still match; the
    // mark makes daemonFor pass it by.
    MarkLost(daemon, ClamdLoss::Failed);
    if (firstProblem.empty()) firstProblem = why;
  }
  if (!asked) {
    problem = pool.Daemons.size() == 1
                  ? firstProblem
                  : "none of the " + std::to_string(pool.Daemons.size()) + " clamd daemons answers: " + firstProblem;
    return false;
  }
  return true;
}

ScanOutcome ScanWithClamdPool(const ClamdPool& pool, int fd, size_t turn) {
  uint64_t handedOver = 0;
  std::optional<size_t> failedOn;
  ScanOutcome failure;
  for (int tries = 0; tries < kMostDaemonsPerFile; ++tries) {
    // Chosen afresh each time: the failed daemon is now marked lost, so the same turn lands on
    // another.
    const std::optional<size_t> daemon = daemonFor(pool, turn);
    if (!daemon) break;
    // Noted only once a next daemon is found, so a file that had nowhere to go is not counted as
    // handed over.
    if (failedOn) handedOver |= bitOf(*failedOn);
    bool lost = false;
    ScanOutcome outcome = ScanWithClamd(pool.Daemons[*daemon], fd, lost);
    if (!lost) {
      outcome.HandedOverFrom = handedOver;
      return outcome;
    }
    failedOn = daemon;
    failure = std::move(outcome);
  }
  if (!failedOn) return noDaemonLeft(pool, fd);
  failure.HandedOverFrom = handedOver;
  return failure;
}

void NoteHandOvers(ClamdPool& pool, const ScanOutcome& outcome) {
  for (size_t i = 0; i < pool.HandedOver.size(); ++i)
    if (outcome.HandedOverFrom & bitOf(i)) ++pool.HandedOver[i];
}

std::vector<std::string> ClamdPoolHeadLines(const ClamdPool& pool) {
  std::vector<std::string> lines;
  for (const std::string& why : pool.Unreachable)
    if (!why.empty()) lines.push_back(why + "; the scan goes on without it");
  return lines;
}

std::vector<std::string> ClamdPoolLossLines(const ClamdPool& pool) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < pool.Daemons.size(); ++i) {
    if (!lostDuringScan(pool, i)) continue;
    std::string line = "clamd at " + ClamdAddressText(pool.Daemons[i]) + " was lost during the scan";
    if (pool.Daemons.size() > 1) line += ": " + filesText(pool.HandedOver[i]) + " handed to the others";
    lines.push_back(line + ".");
  }
  // Daemons unreachable from the start count as lost here too.
  if (!lines.empty() && pool.Daemons.size() > 1 && std::ranges::all_of(pool.Daemons, IsLost))
    lines.push_back("No clamd of the pool was left: the files listed as not readable were not scanned.");
  return lines;
}
