// Talking to a running clamd: over its local socket or TCP.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "outside/engine/engine.h"

// Why a daemon is no longer asked in this run.
enum class ClamdLoss : int { InUse, MissedTimeLimit, Failed };
std::shared_ptr<std::atomic<int>> NewClamdLossMark();

struct ClamdAddress {
  std::string SocketPath;  // a local socket, or else
  std::string Host;        // a TCP host and port
  std::string Port;
  // The longest wait for one whole answer (a PING's waits at most
  // kClamdPingSeconds); one file may take twice as long in all.
  int ReplySeconds = kDefaultClamdReplySeconds;
  // Set once the daemon missed a time limit or failed: it is not asked
  // again in this run, so one that drips or stalls costs one wait, not one
  // per file. Held in memory the pool's worker processes share, so that one
  // worker's finding spares the others the wait.
  std::shared_ptr<std::atomic<int>> Loss = NewClamdLossMark();
};
constexpr int kClamdPingSeconds = 10;
bool IsLost(const ClamdAddress& address);
// Marks the daemon lost for every process of the run.
void MarkLost(const ClamdAddress& address, ClamdLoss why);

// "/path/socket" (or any text without a ":port" ending) is a local socket;
// "host:port" and "[v6 address]:port" are TCP.
bool ParseClamdAddress(const std::string& text, ClamdAddress& address, std::string& problem);
std::string ClamdAddressText(const ClamdAddress& address);

// True when the daemon answers PONG.
bool PingClamd(const ClamdAddress& address, std::string& problem);

// The daemon's VERSION answer: "ClamAV 1.4.6/27500/Thu Jan  9 08:30:00 2025",
// printable characters only.
bool AskClamdVersion(const ClamdAddress& address, std::string& answer, std::string& problem);

// Has the daemon scan the file open on `fd` from its start. A daemon that
// misses a time limit, cannot be reached or breaks the connection is lost
// for the run: `lost` is set (as for one lost before), and this file and
// every later one are not readable through it. A daemon on a
// local socket is handed the open file over one session that each thread
// keeps for all its calls (a session opened again when the daemon ended
// it); one over TCP is streamed the bytes on a connection of each call's
// own.
ScanOutcome ScanWithClamd(const ClamdAddress& address, int fd, bool& lost);

