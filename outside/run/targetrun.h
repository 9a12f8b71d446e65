// The skeleton SCAN.EXE, NETSCAN.EXE and CLEAN.EXE share, from the command
// tail to the exit status: the report, the engine, a pool of scans over the
// files of every target, the summary. Each program is a TargetRun that fills
// in its own steps; Run takes them in order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outside/engine/engine.h"
#include "outside/walk/exclusions.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"
#include "outside/engine/pool.h"
#include "outside/quarantine/quarantine.h"
#include "outside/walk/selection.h"
#include "outside/tail/arguments.h"
#include "outside/tail/switches.h"
#include "outside/tail/tail.h"
#include "outside/walk/targets.h"

// A scanned file, to be moved only as it was scanned and reached.
MoveRequest MoveRequestOf(const ScanJob& job, const ScanOutcome& outcome);

class TargetRun {
 public:
  // `program` names the program in its messages; `errorStatus` is its exit
  // status for a run that could not be done.
  TargetRun(std::string program, int errorStatus);
  virtual ~TargetRun() = default;
  TargetRun(const TargetRun&) = delete;
  TargetRun& operator=(const TargetRun&) = delete;

  // The whole run; its exit status.
  int Run(const ProgramArguments& arguments);

 protected:
  const std::string Program;
  CommandTail Tail;
  const ProgramMessages* Text = nullptr;
  ProgramOutput Out;
  FileSelection Selection;
  std::string CurrentDir;  // where the walk is, or what is being scanned
  bool Subdirectories = true;
  uint64_t Problems = 0;  // errors that are not a file's verdict
  SignatureSummary Signatures;  // what the engine loaded, once it is open
  std::string SkippedDirectory;  // never walked into: the quarantine, whose files are known
  ExclusionList Exclusions;
  uint64_t Excluded = 0;  // files and directories the list left out, never scanned

  // No target names a file or a directory: an engine in the program needs
  // only the program's own signatures (a daemon keeps its own).
  static bool MemoryOnly(const std::vector<Target>& targets);

  // The steps, in the order Run takes them. Those that can refuse the run
  // return false with the reason.
  virtual std::span<const KnownSwitch> switches() const = 0;
  // A request answered without the engine, or none.
  virtual std::optional<int> answerAtOnce() { return std::nullopt; }
  // With the report open: the heading and the targets.
  virtual bool begin(std::vector<Target>& targets, std::string& problem) = 0;
  virtual bool addDatabases(EngineSettings&, std::string&) { return true; }
  // With the engine open, before the first scan.
  virtual bool prepare(std::string&) { return true; }
  virtual void beforeTargets(ScanPool&, const EngineSettings&, const std::vector<Target>&) {}
  // On the run's own thread, as each scan finishes.
  virtual void takeResult(const ScanJob& job, const ScanOutcome& outcome) = 0;
  // A target that names the running programs.
  virtual void memoryTarget(ScanPool&) {}
  // On entering CurrentDir, with the results finished so far taken.
  virtual void enteredDirectory() = 0;
  virtual void afterTargets() {}
  virtual void writeSummary() = 0;
  // For writeSummary: the signatures in use and the warnings about them,
  // again at the end, where a long run's window still shows them.
  void writeSignatureSummary();
  virtual int exitStatus() const = 0;

 private:
  const int errorStatus_;

  int fail(const std::string& message);
  int refuse(const std::string& line);
  void writeEngineLine(const EngineSettings& settings);
  void writeSignatureHead();
  bool loadExclusions(const std::string& report, std::string& problem);
  void walk(ScanPool& pool, const Target& target);
};
