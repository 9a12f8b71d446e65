/*
 * Fills in the shared run's steps for the scanner. Before any target is walked, the files of the
 * running programs are submitted; their results are told from the targets' only by a countdown,
 * and are neither quarantined nor validated. Each result then adds to the totals, writes its lines
 * and redraws the progress line. Two sets of figures are kept: one of everything scanned, for the
 * summary, and one of the targets' files alone, for the share done. The totals decide both the
 * closing line and the exit status.
 */
#include "outside/scan/scanrun.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dos/dostime.h"
#include "dos/paths.h"
#include "outside/engine/engine.h"
#include "outside/engine/knownclean.h"
#include "outside/engine/memory.h"
#include "outside/engine/pool.h"
#include "outside/engine/tags.h"
#include "outside/engine/version.h"
#include "outside/quarantine/quarantine.h"
#include "outside/run/targetrun.h"
#include "outside/tail/switches.h"
#include "outside/validation/validation.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"
#include "outside/walk/progress.h"
#include "outside/walk/targets.h"

namespace {

// Memory and target files together. Files and Bytes leave out unreadable files too, but include
// infected ones and running programs already known to be clean.
struct Totals {
  uint64_t Files = 0, Bytes = 0, Viruses = 0, NotReadable = 0;
  uint64_t NotComplete = 0;  // never among Files: they were not scanned whole
};

// Gives one action only: the first in the table whose switch is present, whatever the order on the
// command line. With /AV and /CF both given, CF stands earlier and wins.
ValidationAction validationAction(const CommandTail& tail, std::string& namedFile, std::string& exclusions) {
  struct Mapping {
    const char* Switch;
    ValidationAction Action;
    bool Named;
    bool Exclusions;
  };
  const Mapping kMappings[] = {
      {"CV", ValidationAction::CheckAv, false, false},      {"CG", ValidationAction::CheckAll, false, false},
      {"CF", ValidationAction::CheckNamed, true, false},    {"AV", ValidationAction::AddAv, false, true},
      {"RV", ValidationAction::RemoveAv, false, false},     {"AG", ValidationAction::AddRdAv, false, true},
      {"RG", ValidationAction::RemoveRdAv, false, false},   {"AF", ValidationAction::AddNamed, true, false},
      {"RF", ValidationAction::RemoveNamed, true, false},   {"CERTIFY", ValidationAction::FindUncertified, false, false},
  };
  for (const Mapping& m : kMappings) {
    if (!HasSwitch(tail, m.Switch)) continue;
    const std::string argument = SwitchArgument(tail, m.Switch);
    std::string host;
    // The argument goes to namedFile for CF, AF and RF, and to exclusions for the rest. A name
    // that cannot be turned into a host path is passed on as typed.
    if (!argument.empty() && DosToHost(argument, host)) (m.Named ? namedFile : exclusions) = host;
    else if (!argument.empty()) (m.Named ? namedFile : exclusions) = argument;
    return m.Action;
  }
  return ValidationAction::None;
}

std::string nowText() { return LocalTimeText(std::time(nullptr), "%Y-%m-%d %H:%M:%S"); }

class ScanRun : public TargetRun {
 public:
  explicit ScanRun(const std::string& programName) : TargetRun(programName, kScanErrors) {}

 private:
  Totals Count;
  bool Fast = false, Bell = false, Quarantine = false;
  ValidationRun* Validation = nullptr;  // freed by FinishValidation
  ValidationCounts ValidationTotals;
  // The running programs are scanned first; a virus among them is
  // reported but never moved away from under its process.
  size_t MemoryResultsLeft = 0;
  // Consulted only for the running programs' files; a target's file is scanned even if it is
  // listed here.
  KnownClean KnownFiles;
  std::chrono::steady_clock::time_point Started;
  // The progress line's share and time left: the count ahead of the scan,
  // and the counted files done since the memory part ended.
  std::unique_ptr<TargetCount> Counter;
  // Goes up for every target file whose result is taken, unreadable or incomplete ones too, or the
  // share done would stop short of the whole.
  TreeTotals TreeDone;
  std::chrono::steady_clock::time_point TreeStarted;

  std::span<const KnownSwitch> switches() const override { return ScanSwitches(); }

  // Writes the banner before it can refuse, so a report of a refused run still says which program
  // ran and when.
  bool begin(std::vector<Target>& targets, std::string& problem) override {
    const bool network = Program == "NETSCAN.EXE";
    WriteLine(Out, Program + " " + kOutsideVersion + (network ? " - network virus scanner" : " - virus scanner") +
                       " on the ClamAV engine " + EngineVersion());
    WriteLine(Out, std::string(Text->ScanStarted) + " " + nowText());
    if (Tail.Targets.empty() && Tail.HostTargets.empty() && Tail.Tags.empty()) {
      problem = "Nothing to scan: name a directory, a drive (C:), \".\" or NUL.";
      return false;
    }
    // A tag means nothing to the scanner: it is reported as a name not found.
    for (const std::string& tag : Tail.Tags) targets.push_back({tag, "", false, false, tag});
    // Added after the tags, so the tags' "cannot be found" lines come first.
    for (const Target& target : ResolveTargets(Tail.Targets, Tail.HostTargets)) targets.push_back(target);
    Subdirectories = HasSwitch(Tail, "SUB");
    Fast = HasSwitch(Tail, "FAST");
    Bell = HasSwitch(Tail, "BELL");
    Quarantine = HasSwitch(Tail, "D");
    // Asked before the engine is opened, so that an unusable quarantine ends the run at once and
    // not at the first virus.
    if (Quarantine && !QuarantineUsable(problem)) return false;
    // Set without /D as well: files quarantined by an earlier run are not to be found again.
    SkippedDirectory = QuarantineDirectory();
    return true;
  }

  // The file named by /EXT joins the databases before the engine is opened; a name with no host
  // path refuses the run.
  bool addDatabases(EngineSettings& settings, std::string& problem) override {
    const std::string extra = SwitchArgument(Tail, "EXT");
    if (extra.empty()) return true;
    std::string host;
    if (!DosToHost(extra, host)) {
      problem = "Cannot find the signature file " + extra + ".";
      return false;
    }
    settings.ExtraDatabases.push_back(host);
    return true;
  }

  // Starts validation only when a switch asks for it; otherwise Validation stays null and
  // takeResult passes over it.
  bool prepare(std::string& problem) override {
    std::string namedFile, exclusions;
    const ValidationAction action = validationAction(Tail, namedFile, exclusions);
    if (action != ValidationAction::None) {
      Validation = StartValidation(action, namedFile, exclusions, problem);
      if (Validation == nullptr) return false;
    }
    // The engine is open by now, so the time in the summary leaves out the loading of the
    // signatures.
    Started = std::chrono::steady_clock::now();
    // Holds when no memory result is awaited; otherwise takeResult sets it again at the last of
    // them.
    TreeStarted = Started;
    return true;
  }

  void beforeTargets(ScanPool& pool, const EngineSettings& settings, const std::vector<Target>& targets) override {
    // A thread of its own only now that the pool's workers are forked, and
    // before the memory's scan, so that it counts meanwhile.
    if (!Fast && !MemoryOnly(targets))
      Counter = std::make_unique<TargetCount>(targets,
                                              CountedWalk{Subdirectories, Selection, SkippedDirectory, Exclusions});
    // /NOMEM is overruled when memory is all there is to scan.
    const bool memory = !HasSwitch(Tail, "NOMEM") || MemoryOnly(targets);
    // A memory target among others also overrules /NOMEM. With "C: NUL /NOMEM" memory is scanned;
    // with "C: /NOMEM" it is not.
    if (!memory && !std::ranges::any_of(targets, &Target::Memory)) return;
    KnownFiles = LoadKnownClean(settings, Signatures.Daemon);
    scanMemory(pool, HasSwitch(Tail, "M"));
  }

  void showProgress(bool force = false) {
    if (Fast) return;
    // Without a total the line shows all files scanned so far, memory included.
    ProgressFigures figures{CurrentDir, Count.Files, Count.Bytes, std::nullopt, 0};
    // The memory's files are no part of the count.
    if (MemoryResultsLeft == 0 && Counter) figures.Total = Counter->Totals();
    // Both sides of the share must leave memory out. With 300 memory files scanned and 50 of 200
    // target files done, Files becomes 50, not 350.
    if (figures.Total) {
      figures.Files = TreeDone.Files;
      figures.Bytes = TreeDone.Bytes;
      figures.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - TreeStarted).count();
    }
    ShowProgress(Out, ProgressLine(*Text, figures), force);
  }

  // Gathers all the jobs before submitting one, because their number has to be known first.
  void scanMemory(ScanPool& pool, bool complete) {
    CurrentDir = Text->Memory;
    showProgress(true);
    std::vector<ScanJob> jobs;
    for (const RunningFile& file : RunningProgramFiles(complete)) {
      struct stat info {};
      // A file that cannot be examined counts as 0 bytes but is still submitted, so that the scan
      // decides what is said of it.
      const uint64_t size = stat(file.ReadPath.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
      // Counted as scanned without a job, so it must not be part of MemoryResultsLeft either.
      if (IsKnownClean(KnownFiles, file.ReadPath)) {
        ++Count.Files;
        Count.Bytes += size;
        continue;
      }
      // Read by one path and shown by another.
      jobs.push_back(ScanJob{file.ReadPath, ShownPath(file.HostPath), size, {}});
    }
    // Set before the first submission, since results may be taken while others are still being
    // submitted. With 120 jobs, the first 120 results taken count as memory's, so memory has to be
    // submitted ahead of the targets and its results taken first.
    MemoryResultsLeft = jobs.size();
    for (ScanJob& job : jobs) SubmitScan(pool, std::move(job));
  }

  // Writes the file and its virus, then moves the file if /D was given and the caller allows it.
  // The virus is counted whether or not the move succeeds.
  void reportInfected(const ScanJob& job, const ScanOutcome& outcome, bool mayQuarantine) {
    const std::string& virusName = outcome.VirusName;
    ++Count.Viruses;
    // The remover is given the file from the line before the virus line and
    // the tag from the brackets, so each has a line of its own.
    WriteNameLine(Out, "    ", job.DosPath);
    WriteLine(Out, "      Found virus " + virusName + " [" + TagOfVirus(virusName) + "]");
    if (Bell) RingBell(Out);
    if (!Quarantine || !mayQuarantine) return;
    QuarantineEntry entry;
    std::string problem;
    // The request carries what the scan saw of the file, so that the move can refuse one changed
    // since.
    if (QuarantineFile(MoveRequestOf(job, outcome), virusName, entry, problem)) {
      WriteLine(Out, "      The file was moved to quarantine as entry " + std::to_string(entry.Number) + ".");
    } else {
      ++Problems;
      WriteLine(Out, "      The file could not be moved to quarantine: " + problem);
    }
  }

  void takeResult(const ScanJob& job, const ScanOutcome& outcome) override {
    // Read before the countdown, so that the last memory result still counts as memory's.
    const bool fromMemory = MemoryResultsLeft > 0;
    // The targets' clock starts here, so that the time spent on memory does not spoil the estimate
    // of the time left.
    if (fromMemory && --MemoryResultsLeft == 0) TreeStarted = std::chrono::steady_clock::now();
    // Read whole or not, a counted file is done with.
    if (!fromMemory) {
      ++TreeDone.Files;
      TreeDone.Bytes += job.Size;
    }
    // A program that ended and took its file with it is no error and is not counted. This must
    // follow the countdown: a result skipped before it would leave later target files treated as
    // memory.
    if (fromMemory && outcome.Result == Verdict::Unreadable && RunningFileGone(job.HostPath)) return;
    if (fromMemory && outcome.Result == Verdict::Clean) RememberClean(KnownFiles, job.HostPath);
    // Only a file the engine read whole counts as scanned.
    if (outcome.Result != Verdict::Incomplete && outcome.Result != Verdict::Unreadable) {
      ++Count.Files;
      Count.Bytes += job.Size;
    }
    switch (outcome.Result) {
      case Verdict::Infected:
        reportInfected(job, outcome, !fromMemory);
        break;
      case Verdict::Unreadable:
        ++Count.NotReadable;
        WriteNameLine(Out, "    ", job.DosPath, " - not readable: " + outcome.Problem);
        break;
      case Verdict::Incomplete:
        ++Count.NotComplete;
        WriteNameLine(Out, "    ", job.DosPath, " - " + NotScannedCompletely(outcome));
        break;
      case Verdict::Clean:
        // Infected, unreadable and incomplete files do not get here, so no validation code is
        // added to them.
        if (Validation != nullptr && !fromMemory) {
          const ValidationNote note = ValidateFile(*Validation, job.HostPath, job.DosPath);
          for (const std::string& line : note.CheckFileLines) WriteLine(Out, "    " + line);
          // The note's line is written either way, but only a problem changes the exit status.
          if (note.Problem) ++Problems;
          if (!note.Line.empty()) WriteLine(Out, "    " + note.Line);
        }
        break;
    }
    showProgress();
  }

  // Its memory was scanned before the first target.
  void memoryTarget(ScanPool&) override {}

  void enteredDirectory() override { showProgress(); }

  void afterTargets() override {
    // Only the progress line uses the count, and no more results are to come.
    Counter.reset();
    SaveKnownClean(KnownFiles);
    if (Validation == nullptr) return;
    // Finishing frees the run, so its counts are taken first.
    ValidationTotals = CountsOf(*Validation);
    std::string problem;
    // A failure is written and counted but does not stop the summary.
    if (!FinishValidation(Validation, problem)) {
      ++Problems;
      WriteLine(Out, "    " + problem);
    }
  }

  void writeSummary() override {
    auto line = [&](const char* label, const std::string& value) { WriteSummaryLine(Out, label, value); };
    // Covers memory and targets together, unlike the progress line's seconds.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    WriteLine(Out, "");
    line(Text->FilesScanned, std::to_string(Count.Files) + " (" + Megabytes(Count.Bytes) + ")");
    line(Text->VirusesFound, std::to_string(Count.Viruses));
    line(Text->NotReadable, std::to_string(Count.NotReadable));
    // Only when there are any, so the summary of a whole scan stays as it was.
    if (Count.NotComplete) line(Text->NotComplete, std::to_string(Count.NotComplete));
    // Left out on purpose: counted, but no reason to call the scan incomplete.
    if (Excluded) line(Text->FilesExcluded, std::to_string(Excluded));
    if (Validation != nullptr) {
      const ValidationCounts& v = ValidationTotals;
      line("Validation:", std::to_string(v.Added) + " added, " + std::to_string(v.Removed) + " removed, " +
                              std::to_string(v.Verified) + " verified, " + std::to_string(v.Changed) + " changed");
    }
    line(Text->Time, time);
    writeSignatureSummary();
    // "No viruses were found" is a promise only a whole scan can make.
    const bool whole = !Count.NotComplete && !Count.NotReadable && !Problems;
    // A virus outranks everything else. Without one, a single unreadable or incomplete file or
    // other problem is enough for the incomplete text.
    WriteLine(Out, Count.Viruses ? Text->VirusWarning : whole ? Text->NoVirus : Text->Incomplete);
  }

  // The same order as the closing line: a run with a virus and unreadable files gives 1, not 2.
  // Asked after the report is closed, so a report not written whole still turns a clean result
  // into 2.
  int exitStatus() const override {
    if (Count.Viruses) return kScanVirusFound;
    return Count.NotReadable || Count.NotComplete || Problems ? kScanErrors : kScanClean;
  }
};

}  // namespace

int RunScanner(const std::string& programName, const ProgramArguments& arguments) {
  ScanRun run(programName);
  return run.Run(arguments);
}
