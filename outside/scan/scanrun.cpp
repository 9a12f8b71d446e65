#include "outside/scan/scanrun.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "dos/drives.h"
#include "dos/paths.h"
#include "outside/engine/engine.h"
#include "outside/engine/knownclean.h"
#include "outside/engine/memory.h"
#include "outside/engine/pool.h"
#include "outside/engine/tags.h"
#include "outside/engine/version.h"
#include "outside/quarantine/quarantine.h"
#include "outside/tail/switches.h"
#include "outside/validation/validation.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"
#include "outside/walk/selection.h"
#include "outside/walk/targets.h"

namespace {

struct Totals {
  uint64_t Files = 0, Bytes = 0, Viruses = 0, NotReadable = 0, Problems = 0;
};

struct ScanRun {
  CommandTail Tail;
  const ProgramMessages* Text = nullptr;
  ProgramOutput Out;
  Totals Count;
  FileSelection Selection;
  bool Subdirectories = false, Fast = false, Bell = false, Quarantine = false;
  ValidationRun* Validation = nullptr;  // freed by FinishValidation
  ValidationCounts ValidationTotals;
  std::string CurrentDir;
  // The running programs are scanned first; a virus among them is
  // reported but never moved away from under its process.
  size_t MemoryResultsLeft = 0;
  KnownClean KnownFiles;
};

std::string megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

void showProgress(ScanRun& run, bool force = false) {
  if (run.Fast) return;
  const std::string counts = "  " + std::to_string(run.Count.Files) + " " + run.Text->Files + ", " +
                             megabytes(run.Count.Bytes);
  const size_t room = kLineWidth - 1 - counts.size() - std::string(run.Text->Scanning).size() - 1;
  ShowProgress(run.Out, std::string(run.Text->Scanning) + " " + FitPath(run.CurrentDir, room) + counts, force);
}

void reportInfected(ScanRun& run, const ScanJob& job, const std::string& virusName, bool mayQuarantine) {
  ++run.Count.Viruses;
  // The remover is given the file from the line before the virus line and
  // the tag from the brackets, so each has a line of its own.
  WriteLine(run.Out, "    " + job.DosPath);
  WriteLine(run.Out, "      Found virus " + virusName + " [" + TagOfVirus(virusName) + "]");
  if (run.Bell) RingBell(run.Out);
  if (!run.Quarantine || !mayQuarantine) return;
  QuarantineEntry entry;
  std::string problem;
  if (QuarantineFile(job.HostPath, job.DosPath, virusName, entry, problem)) {
    WriteLine(run.Out, "      The file was moved to quarantine as entry " + std::to_string(entry.Number) + ".");
  } else {
    ++run.Count.Problems;
    WriteLine(run.Out, "      The file could not be moved to quarantine: " + problem);
  }
}

void takeResult(ScanRun& run, const ScanJob& job, const ScanOutcome& outcome) {
  const bool fromMemory = run.MemoryResultsLeft > 0;
  if (fromMemory) --run.MemoryResultsLeft;
  if (fromMemory && outcome.Result == Verdict::Clean) RememberClean(run.KnownFiles, job.HostPath);
  ++run.Count.Files;
  run.Count.Bytes += job.Size;
  switch (outcome.Result) {
    case Verdict::Infected:
      reportInfected(run, job, outcome.VirusName, !fromMemory);
      break;
    case Verdict::Unreadable:
      ++run.Count.NotReadable;
      WriteLine(run.Out, "    " + job.DosPath + " - not readable: " + outcome.Problem);
      break;
    case Verdict::Clean:
      if (run.Validation != nullptr && !fromMemory) {
        const ValidationNote note = ValidateFile(*run.Validation, job.HostPath, job.DosPath);
        for (const std::string& line : note.CheckFileLines) WriteLine(run.Out, "    " + line);
        if (note.Problem) ++run.Count.Problems;
        if (!note.Line.empty()) WriteLine(run.Out, "    " + note.Line);
      }
      break;
  }
  showProgress(run);
}

bool resolveTargets(ScanRun& run, std::vector<Target>& targets) {
  if (run.Tail.Targets.empty() && run.Tail.Tags.empty()) return false;
  // A tag means nothing to the scanner: it is reported as a name not found.
  for (const std::string& tag : run.Tail.Tags) targets.push_back({tag, "", false, false});
  for (const Target& target : ResolveTargets(run.Tail.Targets)) targets.push_back(target);
  return true;
}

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
    if (!argument.empty() && DosToHost(argument, host)) (m.Named ? namedFile : exclusions) = host;
    else if (!argument.empty()) (m.Named ? namedFile : exclusions) = argument;
    return m.Action;
  }
  return ValidationAction::None;
}

void scanMemory(ScanRun& run, ScanPool& pool, bool complete) {
  run.CurrentDir = run.Text->Memory;
  showProgress(run, true);
  std::vector<ScanJob> jobs;
  for (const std::string& host : RunningProgramFiles(complete)) {
    struct stat info {};
    const uint64_t size = stat(host.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    if (IsKnownClean(run.KnownFiles, host)) {
      ++run.Count.Files;
      run.Count.Bytes += size;
      continue;
    }
    jobs.push_back(ScanJob{host, ShownPath(host), size});
  }
  run.MemoryResultsLeft = jobs.size();
  for (ScanJob& job : jobs) SubmitScan(pool, std::move(job));
}

void scanTarget(ScanRun& run, ScanPool& pool, const Target& target) {
  WalkVisitor visitor;
  visitor.Directory = [&](const std::string& dosDir) {
    run.CurrentDir = dosDir;
    DeliverFinished(pool);
    showProgress(run);
  };
  visitor.File = [&](const WalkFile& file) {
    if (IsSelected(run.Selection, file)) SubmitScan(pool, ScanJob{file.HostPath, file.DosPath, file.Size});
  };
  visitor.Problem = [&](const std::string& dosPath, const std::string& problem) {
    ++run.Count.Problems;
    WriteLine(run.Out, "    " + dosPath + " - " + problem);
  };
  visitor.Note = [&](const std::string& dosPath, const std::string& note) {
    WriteLine(run.Out, "    " + dosPath + " - " + note);
  };
  WalkTarget(target.Host, target.Dos, run.Subdirectories, visitor);
}

std::string nowText() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  return text;
}

void writeSummary(ScanRun& run, double seconds) {
  auto line = [&](const char* label, const std::string& value) { WriteSummaryLine(run.Out, label, value); };
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  WriteLine(run.Out, "");
  line(run.Text->FilesScanned, std::to_string(run.Count.Files) + " (" + megabytes(run.Count.Bytes) + ")");
  line(run.Text->VirusesFound, std::to_string(run.Count.Viruses));
  line(run.Text->NotReadable, std::to_string(run.Count.NotReadable));
  if (run.Validation != nullptr) {
    const ValidationCounts& v = run.ValidationTotals;
    line("Validation:", std::to_string(v.Added) + " added, " + std::to_string(v.Removed) + " removed, " +
                            std::to_string(v.Verified) + " verified, " + std::to_string(v.Changed) + " changed");
  }
  line(run.Text->Time, time);
  WriteLine(run.Out, run.Count.Viruses ? run.Text->VirusWarning : run.Text->NoVirus);
}

// A refusal that already names the program, as the drive map's does.
int refuse(ProgramOutput& out, const std::string& line) {
  WriteLine(out, line);
  CloseReport(out);
  return kScanErrors;
}

int fail(ProgramOutput& out, const std::string& programName, const std::string& message) {
  return refuse(out, programName + ": " + message);
}

}  // namespace

int RunScanner(const std::string& programName, std::string_view tailText) {
  ScanRun run;
  std::string problem;
  if (!LoadDriveMapFromEnvironment(programName, problem)) return refuse(run.Out, problem);
  if (!ParseCommandTail(tailText, ScanSwitches(), run.Tail, problem)) return fail(run.Out, programName, problem);
  run.Text = &MessagesFor(run.Tail);

  const std::string report = SwitchArgument(run.Tail, "REPORT");
  if (!report.empty() && !OpenReport(run.Out, report))
    return fail(run.Out, programName, "Cannot write the report " + report + ".");

  const bool network = programName == "NETSCAN.EXE";
  WriteLine(run.Out, programName + " " + kOutsideVersion + (network ? " - network virus scanner" : " - virus scanner") +
                         " on the ClamAV engine " + EngineVersion());
  WriteLine(run.Out, std::string(run.Text->ScanStarted) + " " + nowText());

  std::vector<Target> targets;
  if (!resolveTargets(run, targets))
    return fail(run.Out, programName, "Nothing to scan: name a directory, a drive (C:), \".\" or NUL.");
  run.Selection = SelectionFrom(run.Tail);
  run.Subdirectories = HasSwitch(run.Tail, "SUB");
  run.Fast = HasSwitch(run.Tail, "FAST");
  run.Bell = HasSwitch(run.Tail, "BELL");
  run.Quarantine = HasSwitch(run.Tail, "D");

  bool memoryOnly = true;
  for (const Target& t : targets) memoryOnly = memoryOnly && t.Memory;
  EngineSettings settings = EngineSettingsFromEnvironment(memoryOnly);
  const std::string extra = SwitchArgument(run.Tail, "EXT");
  if (!extra.empty()) {
    std::string host;
    if (!DosToHost(extra, host)) return fail(run.Out, programName, "Cannot find the signature file " + extra + ".");
    settings.ExtraDatabases.push_back(host);
  }
  WriteLine(run.Out, ("Engine: " + DescribeEngine(settings)).substr(0, kLineWidth));
  std::unique_ptr<Engine, void (*)(Engine*)> engine(OpenEngine(settings, problem), CloseEngine);
  if (!engine) return fail(run.Out, programName, problem);

  std::string namedFile, exclusions;
  const ValidationAction action = validationAction(run.Tail, namedFile, exclusions);
  if (action != ValidationAction::None) {
    run.Validation = StartValidation(action, namedFile, exclusions, problem);
    if (run.Validation == nullptr) return fail(run.Out, programName, problem);
  }

  const auto started = std::chrono::steady_clock::now();
  ScanPool* pool = StartScanPool(*engine, DefaultWorkers(settings), [&](const ScanJob& job, const ScanOutcome& outcome) {
    takeResult(run, job, outcome);
  });
  const bool memory = !HasSwitch(run.Tail, "NOMEM") || memoryOnly;
  bool anyMemory = false;
  for (const Target& t : targets) anyMemory = anyMemory || t.Memory;
  if (memory || anyMemory) {
    run.KnownFiles = LoadKnownClean(settings);
    scanMemory(run, *pool, HasSwitch(run.Tail, "M"));
  }
  for (const Target& target : targets) {
    if (target.Memory) continue;
    if (!target.Found) {
      ++run.Count.Problems;
      WriteLine(run.Out, "    " + target.Dos + " - cannot be found");
      continue;
    }
    run.CurrentDir = target.Dos;
    scanTarget(run, *pool, target);
  }
  FinishScanPool(pool);
  SaveKnownClean(run.KnownFiles);
  if (run.Validation != nullptr) {
    // Finishing frees the run, so its counts are taken first.
    run.ValidationTotals = CountsOf(*run.Validation);
    if (!FinishValidation(run.Validation, problem)) {
      ++run.Count.Problems;
      WriteLine(run.Out, "    " + problem);
    }
  }
  ClearProgress(run.Out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  writeSummary(run, seconds);
  if (!CloseReport(run.Out)) {
    std::fprintf(stderr, "%s: the report %s could not be written whole.\n", programName.c_str(), report.c_str());
    ++run.Count.Problems;
  }
  if (run.Count.Viruses) return kScanVirusFound;
  return run.Count.NotReadable || run.Count.Problems ? kScanErrors : kScanClean;
}
