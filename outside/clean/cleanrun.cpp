#include "outside/clean/cleanrun.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/paths.h"
#include "outside/engine/engine.h"
#include "outside/engine/memory.h"
#include "outside/engine/pool.h"
#include "outside/engine/tags.h"
#include "outside/engine/version.h"
#include "outside/quarantine/quarantine.h"
#include "outside/tail/switches.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"
#include "outside/walk/selection.h"
#include "outside/walk/targets.h"
#include "screen/text.h"

namespace {

constexpr const char* kProgram = "CLEAN.EXE";

struct CleanRun {
  CommandTail Tail;
  const ProgramMessages* Text = nullptr;
  ProgramOutput Out;
  FileSelection Selection;
  bool Generic = false;
  std::string Tag;
  uint64_t Files = 0, Matches = 0, Quarantined = 0, Left = 0, NotReadable = 0, Problems = 0;
  size_t MemoryResultsLeft = 0;
};

void takeResult(CleanRun& run, const ScanJob& job, const ScanOutcome& outcome) {
  const bool fromMemory = run.MemoryResultsLeft > 0;
  if (fromMemory) --run.MemoryResultsLeft;
  ++run.Files;
  if (outcome.Result == Verdict::Unreadable) {
    ++run.NotReadable;
    WriteLine(run.Out, "    " + job.DosPath + " - not readable: " + outcome.Problem);
    return;
  }
  if (outcome.Result != Verdict::Infected) return;
  const std::string tag = TagOfVirus(outcome.VirusName);
  WriteLine(run.Out, "    " + job.DosPath);
  if (!run.Generic && !TagMatches(run.Tag, tag)) {
    WriteLine(run.Out, "      Holds virus " + outcome.VirusName + " (" + tag + "), not the one to remove.");
    return;
  }
  ++run.Matches;
  if (fromMemory) {
    ++run.Left;
    WriteLine(run.Out, "      NOT removed " + outcome.VirusName + ": the program is running; end it first.");
    return;
  }
  QuarantineEntry entry;
  std::string problem;
  if (QuarantineFile(job.HostPath, job.DosPath, outcome.VirusName, entry, problem)) {
    ++run.Quarantined;
    WriteLine(run.Out, "      Removed " + outcome.VirusName + ": the file is in quarantine, entry " +
                           std::to_string(entry.Number) + ".");
  } else {
    ++run.Left;
    WriteLine(run.Out, "      NOT removed " + outcome.VirusName + ": " + problem);
  }
}

void cleanTarget(CleanRun& run, ScanPool& pool, const Target& target) {
  WalkVisitor visitor;
  visitor.Directory = [&](const std::string& dosDir) {
    DeliverFinished(pool);
    ShowProgress(run.Out, std::string(run.Text->Scanning) + " " + FitPath(dosDir, kLineWidth - 20));
  };
  visitor.File = [&](const WalkFile& file) {
    if (IsSelected(run.Selection, file)) SubmitScan(pool, ScanJob{file.HostPath, file.DosPath, file.Size});
  };
  visitor.Problem = [&](const std::string& dosPath, const std::string& problem) {
    ++run.Problems;
    WriteLine(run.Out, "    " + dosPath + " - " + problem);
  };
  visitor.Note = [&](const std::string& dosPath, const std::string& note) {
    WriteLine(run.Out, "    " + dosPath + " - " + note);
  };
  // The remover takes everything below its target: the drives and
  // directories it is given are where the scan found the virus.
  WalkTarget(target.Host, target.Dos, true, visitor);
}

std::string dateText(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&when));
  return text;
}

// Where a quarantined file lived, as the user saw it when a drive held it.
std::string shownOriginal(const QuarantineEntry& entry) {
  return entry.OriginalDos.empty() ? PrintableText(entry.OriginalHost) : entry.OriginalDos;
}

int listQuarantine(ProgramOutput& out) {
  std::vector<QuarantineEntry> entries;
  std::string problem;
  if (!ListQuarantine(entries, problem)) {
    WriteLine(out, std::string(kProgram) + ": " + problem);
    return kCleanErrors;
  }
  WriteLine(out, "Quarantine " + QuarantineDirectory());
  if (entries.empty()) WriteLine(out, "  The quarantine is empty.");
  for (const QuarantineEntry& e : entries) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", e.Number);
    WriteLine(out, number + dateText(e.QuarantinedAt) + "  " + e.VirusName);
    WriteLine(out, "       " + shownOriginal(e));
    if (e.Damaged) WriteLine(out, "       damaged, cannot be restored: " + e.Problem);
  }
  if (!entries.empty()) WriteLine(out, "CLEAN.EXE /RESTORE n puts entry n back where it was.");
  return kCleanDone;
}

int restoreEntry(ProgramOutput& out, const std::string& numberText) {
  char* end = nullptr;
  const long number = std::strtol(numberText.c_str(), &end, 10);
  if (numberText.empty() || *end != 0 || number <= 0 || number > 1000000000) {
    WriteLine(out, std::string(kProgram) + ": /RESTORE takes an entry number, not \"" + numberText + "\".");
    return kCleanErrors;
  }
  QuarantineEntry entry;
  std::string problem;
  if (!RestoreFromQuarantine(static_cast<int>(number), entry, problem)) {
    WriteLine(out, std::string(kProgram) + ": " + problem);
    return kCleanErrors;
  }
  WriteLine(out, shownOriginal(entry) + " was restored.");
  return kCleanDone;
}

void writeSummary(CleanRun& run) {
  auto line = [&](const char* label, uint64_t value) { WriteSummaryLine(run.Out, label, std::to_string(value)); };
  WriteLine(run.Out, "");
  line(run.Text->FilesScanned, run.Files);
  line(run.Text->VirusesFound, run.Matches);
  line("Moved to quarantine:", run.Quarantined);
  line("Not removed:", run.Left);
  line(run.Text->NotReadable, run.NotReadable);
}

// A refusal that already names the program, as the drive map's does.
int refuse(CleanRun& run, const std::string& line) {
  WriteLine(run.Out, line);
  CloseReport(run.Out);
  return kCleanErrors;
}

int fail(CleanRun& run, const std::string& message) { return refuse(run, std::string(kProgram) + ": " + message); }

}  // namespace

int RunCleaner(std::string_view tailText) {
  CleanRun run;
  std::string problem;
  if (!LoadDriveMapFromEnvironment(kProgram, problem)) return refuse(run, problem);
  if (!ParseCommandTail(tailText, CleanSwitches(), run.Tail, problem)) {
    // AutoClean reads the report of every run; a refusal must be in it.
    const std::string report = ReportNamedIn(tailText);
    if (!report.empty()) OpenReport(run.Out, report);
    return fail(run, problem);
  }
  run.Text = &MessagesFor(run.Tail);
  if (HasSwitch(run.Tail, "RESTORE")) {
    const std::string number = SwitchArgument(run.Tail, "RESTORE");
    return number.empty() ? listQuarantine(run.Out) : restoreEntry(run.Out, number);
  }
  const std::string report = SwitchArgument(run.Tail, "REPORT");
  if (!report.empty() && !OpenReport(run.Out, report))
    return fail(run, "Cannot write the report " + report + ".");

  run.Generic = HasSwitch(run.Tail, "GENERIC");
  if (!run.Tail.Tags.empty()) run.Tag = run.Tail.Tags.back();
  WriteLine(run.Out, std::string(kProgram) + " " + kOutsideVersion + " - virus remover on the ClamAV engine " +
                         EngineVersion());
  if (run.Tail.Targets.empty()) return fail(run, "Nothing to clean: name a directory, a file or a drive (C:).");
  if (!run.Generic && (run.Tag.empty() || run.Tag == "[]"))
    return fail(run, "Name the virus to remove as [tag], or give /GENERIC to remove any.");
  WriteLine(run.Out, "Removing " + (run.Generic ? std::string("every virus") : "virus " + run.Tag) + " from " +
                         run.Tail.Targets.front() + (run.Tail.Targets.size() > 1 ? " and more" : ""));
  run.Selection = SelectionFrom(run.Tail);

  const std::vector<Target> targets = ResolveTargets(run.Tail.Targets);
  bool memoryOnly = true;
  for (const Target& t : targets) memoryOnly = memoryOnly && t.Memory;
  const EngineSettings settings = EngineSettingsFromEnvironment(memoryOnly);
  WriteLine(run.Out, ("Engine: " + DescribeEngine(settings)).substr(0, kLineWidth));
  std::unique_ptr<Engine, void (*)(Engine*)> engine(OpenEngine(settings, problem), CloseEngine);
  if (!engine) return fail(run, problem);

  ScanPool* pool = StartScanPool(*engine, DefaultWorkers(settings), [&](const ScanJob& job, const ScanOutcome& outcome) {
    takeResult(run, job, outcome);
  });
  for (const Target& target : targets) {
    if (target.Memory) {
      const std::vector<std::string> files = RunningProgramFiles(false);
      run.MemoryResultsLeft += files.size();
      for (const std::string& host : files) SubmitScan(*pool, ScanJob{host, ShownPath(host), 0});
      continue;
    }
    if (!target.Found) {
      ++run.Problems;
      WriteLine(run.Out, "    " + target.Dos + " - cannot be found");
      continue;
    }
    cleanTarget(run, *pool, target);
  }
  FinishScanPool(pool);
  ClearProgress(run.Out);
  writeSummary(run);
  if (!CloseReport(run.Out)) ++run.Problems;
  if (run.Left) return kCleanSomeLeft;
  return run.Problems || run.NotReadable ? kCleanErrors : kCleanDone;
}
