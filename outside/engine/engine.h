// The scanning engine of the outside programs: ClamAV's, either in this
// process (libclamav) or in a running clamd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files.h"
#include "outside/engine/limits.h"
#include "outside/engine/signatures.h"

// A daemon that has not answered in a minute is not going to.
constexpr int kDefaultClamdReplySeconds = 60;

// The system's clamd, as its configuration file names it.
struct FoundClamd {
  std::string Address;  // a socket path or host:port; "" when none was found
  std::string Config;   // the file that names it
  std::string Problem;  // why it is not used (it does not answer); "" while it is
};

struct EngineSettings {
  std::string Clamd;                        // "" = in-process; else clamd: "/path/socket" or "host:port", or several, "," between
  FoundClamd SystemClamd;                   // looked for only when neither a daemon nor databases are named
  std::vector<std::string> Databases;       // host paths of files or directories to load (in-process)
  std::vector<std::string> ExtraDatabases;  // /EXT files: loaded in-process even when clamd is used
  ScanLimitSettings Limits;
  int AgeLimitDays = kDefaultSignatureAgeDays;  // the newest database older than this is old
  int ClamdReplySeconds = kDefaultClamdReplySeconds;  // the longest wait for one answer of clamd
};

// The settings from the environment: ZORVALIN_CLAMD (socket path or
// host:port, or a list of them separated by ","), ZORVALIN_CLAMD_TIMEOUT (seconds) and ZORVALIN_DATABASES (colon-separated host paths; default:
// VIRSIG.NDB beside the running program plus /var/lib/clamav when it holds
// any database) and ZORVALIN_SIGNATURE_AGE (days). Without the first and
// the third, the system's clamd as its configuration names it
// (systemclamd.h); ChooseSystemClamd then tries it. `ownOnly` = only
// VIRSIG.NDB beside the program when the engine is in the program, because
// ClamAV's full databases take seconds to load. The scan limits come from
// ZORVALIN_MAX_FILESIZE and its kin (limits.h).
EngineSettings EngineSettingsFromEnvironment(bool ownOnly);

// One line for a report's head: "clamd at /run/clamav/clamd.ctl" (every
// daemon of a pool, "clamd at /run/a.ctl, 10.0.0.2:3310") or
// "signatures VIRSIG.NDB, /var/lib/clamav".
std::string DescribeEngine(const EngineSettings& settings);

struct Engine;

// Null, with the reason in `problem` (naming the database or the daemon),
// when a database cannot be loaded, clamd does not answer or a limit is
// not a number.
Engine* OpenEngine(const EngineSettings& settings, std::string& problem);
void CloseEngine(Engine* engine);
// For a program about to end: the engine is left for the system to free
// with the process (see engine.cpp).
void LeaveEngineToExit(Engine* engine);

// Which signatures the open engine uses, with libclamav's warnings of the load.
const SignatureSummary& SignaturesOf(const Engine& engine);

// Incomplete: a limit kept the engine from reading all of the file, and
// nothing was found in what it read.
enum class Verdict { Clean, Infected, Unreadable, Incomplete };
constexpr Verdict kLastVerdict = Verdict::Incomplete;
struct ScanOutcome {
  Verdict Result = Verdict::Clean;
  std::string VirusName;  // for Infected, as the database names it
  std::string Problem;    // for Unreadable and Incomplete, why; printable characters only
  // The file the engine read, as it was opened: a move acts only on that
  // file. Exists is false when nothing was opened.
  FileStamp Scanned;
  // Through a pool of clamds: one bit for each daemon that failed while
  // checking the file and handed it on (bit i for the i-th listed).
  uint64_t HandedOverFrom = 0;
};
// A file that could not be scanned, and why.
ScanOutcome UnreadableOutcome(const std::string& problem);
// A file not scanned completely, and why ("larger than the 100 MB limit").
ScanOutcome IncompleteOutcome(const std::string& problem);
// What a report says of an Incomplete file after its name: "not scanned
// completely: larger than the 100 MB limit".
std::string NotScannedCompletely(const ScanOutcome& outcome);

// The limits the engine scans with.
const ScanLimits& LimitsOf(const Engine& engine);

// ClamAV ends the names of signatures from databases it did not sign with
// ".UNOFFICIAL"; the name without that mark (a name that is nothing else
// stays as it is).
std::string_view WithoutUnofficialMark(std::string_view virusName);

// Never follows a symbolic link and reads only regular files. Thread-safe.
// Gives a worker process's copy of the engine a scratch directory of its
// own: the engine makes a directory there for every file, and workers
// sharing one parent directory wait on each other. Returns the directory
// ("" when none could be made); RemoveScratchDirectory takes it away.
std::string UseOwnScratchDirectory(Engine& engine);
void RemoveScratchDirectory(const std::string& dir);

// Through a pool of clamds, `turn` picks the daemon the file goes to first:
// a worker that keeps its turn keeps its daemon.
ScanOutcome ScanHostFile(Engine& engine, const std::string& hostPath, size_t turn = 0);

// Through a pool of clamds, in the process that writes the report: counts
// the hand-overs each verdict tells of, and the report's lines on the
// daemons left out at the start (for its head) and lost during the scan
// (for its end). None for the engine in the program.
void NoteHandOvers(Engine& engine, const ScanOutcome& outcome);
std::vector<std::string> DaemonHeadLines(const Engine& engine);
std::vector<std::string> DaemonLossLines(const Engine& engine);
