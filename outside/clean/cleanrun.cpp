/*
 * Finds infected files below the given targets and moves the matching ones into the quarantine, or
 * lists the quarantine and restores from it. RunCleaner hands the parsed arguments to a CleanRun,
 * whose overrides supply the steps of the shared TargetRun. A /RESTORE request is answered on its
 * own, with no scan; otherwise begin() settles what to remove and where. takeResult() then acts on
 * one scan result at a time and keeps the counters that writeSummary() and exitStatus() read.
 */
#include "outside/clean/cleanrun.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos/dostime.h"
#include "outside/engine/engine.h"
#include "outside/engine/memory.h"
#include "outside/engine/pool.h"
#include "outside/engine/tags.h"
#include "outside/engine/version.h"
#include "outside/quarantine/quarantine.h"
#include "outside/run/targetrun.h"
#include "outside/tail/switches.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"
#include "outside/walk/targets.h"
#include "screen/text.h"

namespace {

constexpr const char* kProgram = "CLEAN.EXE";

// Where a quarantined file lived, as its report named it; by its host path
// when no drive held it.
std::string shownOriginal(const QuarantineEntry& entry) {
  return entry.OriginalDos.empty() ? HostForm(entry.OriginalHost) : entry.OriginalDos;
}

std::string dateText(int64_t seconds) { return LocalTimeText(seconds, "%Y-%m-%d %H:%M"); }

int listQuarantine(ProgramOutput& out) {
  std::vector<QuarantineEntry> entries;
  std::string problem;
  if (!ListQuarantine(entries, problem)) {
    WriteLine(out, std::string(kProgram) + ": " + problem);
    return kCleanErrors;
  }
  WriteNameLine(out, "Quarantine ", HostForm(QuarantineDirectory()));
  if (entries.empty()) WriteLine(out, "  The quarantine is empty.");
  for (const QuarantineEntry& e : entries) {
    char number[16];
    // Sixteen bytes hold any int here: at most 11 characters, two spaces and the final NUL. Entry
    // 7 becomes four spaces, "7" and two spaces.
    std::snprintf(number, sizeof number, "%5d  ", e.Number);
    WriteLine(out, number + dateText(e.QuarantinedAt) + "  " + e.VirusName);
    WriteNameLine(out, "       ", shownOriginal(e));
    if (e.Damaged) WriteLine(out, "       damaged, cannot be restored: " + e.Problem);
    if (e.Tidied) WriteLine(out, "       left by a run that was stopped before the file moved; the file is still there, the entry is removed.");
  }
  if (!entries.empty()) WriteLine(out, "CLEAN.EXE /RESTORE n puts entry n back where it was.");
  return kCleanDone;
}

int restoreEntry(ProgramOutput& out, const std::string& numberText) {
  char* end = nullptr;
  const long number = std::strtol(numberText.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end at "x" and is refused.
  // The upper bound keeps the cast to int below in range and also catches the LONG_MAX that an
  // overflowing number yields.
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
  WriteNameLine(out, "", shownOriginal(entry), " was restored.");
  return kCleanDone;
}

class CleanRun : public TargetRun {
 public:
  CleanRun() : TargetRun(kProgram, kCleanErrors) {}

 private:
  bool Generic = false;
  std::string Tag;
  // Files counts results that were read completely, infected or not; NotReadable and NotComplete
  // stand apart from it. Each match ends in either Quarantined or Left, so Matches is their sum.
  uint64_t Files = 0, Matches = 0, Quarantined = 0, Left = 0, NotReadable = 0, NotComplete = 0;
  size_t MemoryResultsLeft = 0;

  std::span<const KnownSwitch> switches() const override { return CleanSwitches(); }

  std::optional<int> answerAtOnce() override {
    if (!HasSwitch(Tail, "RESTORE")) return std::nullopt;
    const std::string number = SwitchArgument(Tail, "RESTORE");
    // A bare /RESTORE lists the quarantine; with an argument it restores that entry.
    return number.empty() ? listQuarantine(Out) : restoreEntry(Out, number);
  }

  bool begin(std::vector<Target>& targets, std::string& problem) override {
    Generic = HasSwitch(Tail, "GENERIC");
    // With several tags the last one counts: "[A] [B]" removes only "[B]".
    if (!Tail.Tags.empty()) Tag = Tail.Tags.back();
    WriteLine(Out, std::string(kProgram) + " " + kOutsideVersion + " - virus remover on the ClamAV engine " +
                       EngineVersion());
    if (Tail.Targets.empty() && Tail.HostTargets.empty()) {
      problem = "Nothing to clean: name a directory, a file or a drive (C:).";
      return false;
    }
    // An empty "[]" counts as no tag, and /GENERIC makes a tag unnecessary.
    if (!Generic && (Tag.empty() || Tag == "[]")) {
      problem = "Name the virus to remove as [tag], or give /GENERIC to remove any.";
      return false;
    }
    // Checked before any target is resolved, so a run that could not move files ends here with the
    // reason.
    if (!QuarantineUsable(problem)) return false;
    // The quarantine may lie below a target, as its default place does when the home directory is
    // cleaned.
    SkippedDirectory = QuarantineDirectory();
    // The remover takes everything below its target: the drives and
    // directories it is given are where the scan found the virus.
    Subdirectories = true;
    targets = ResolveTargets(Tail.Targets, Tail.HostTargets);
    WriteNameLine(Out, "Removing " + (Generic ? std::string("every virus") : "virus " + Tag) + " from ",
                  Tail.Targets.empty() ? targets.front().Shown : Tail.Targets.front(),
                  targets.size() > 1 ? " and more" : "");
    return true;
  }

  // Results carry no mark of their origin: while MemoryResultsLeft is above zero, a result is
  // taken for a running program's. With three running files the next three calls count as memory,
  // so results must arrive in the order submitted, with no ordinary file's result still due when
  // memoryTarget() raises the count. The count drops before any return, or later files would be
  // mistaken for running ones.
  void takeResult(const ScanJob& job, const ScanOutcome& outcome) override {
    const bool fromMemory = MemoryResultsLeft > 0;
    if (fromMemory) --MemoryResultsLeft;
    // A program that ended after it was listed is no failure, so it enters no counter.
    if (fromMemory && outcome.Result == Verdict::Unreadable && RunningFileGone(job.HostPath)) return;
    if (outcome.Result == Verdict::Incomplete) {
      ++NotComplete;
      WriteNameLine(Out, "    ", job.DosPath, " - " + NotScannedCompletely(outcome));
      return;
    }
    if (outcome.Result == Verdict::Unreadable) {
      ++NotReadable;
      WriteNameLine(Out, "    ", job.DosPath, " - not readable: " + outcome.Problem);
      return;
    }
    ++Files;
    if (outcome.Result != Verdict::Infected) return;
    const std::string tag = TagOfVirus(outcome.VirusName);
    WriteNameLine(Out, "    ", job.DosPath);
    // Another virus is reported but is not a match, so it does not change the exit status.
    if (!Generic && !TagMatches(Tag, tag)) {
      WriteLine(Out, "      Holds virus " + outcome.VirusName + " (" + tag + "), not the one to remove.");
      return;
    }
    ++Matches;
    // The file of a running program is never moved; it counts as left, which makes the run end
    // with kCleanSomeLeft.
    if (fromMemory) {
      ++Left;
      WriteLine(Out, "      NOT removed " + outcome.VirusName + ": the program is running; end it first.");
      return;
    }
    QuarantineEntry entry;
    std::string problem;
    if (QuarantineFile(MoveRequestOf(job, outcome), outcome.VirusName, entry, problem)) {
      ++Quarantined;
      WriteLine(Out, "      Removed " + outcome.VirusName + ": the file is in quarantine, entry " +
                         std::to_string(entry.Number) + ".");
    } else {
      ++Left;
      WriteLine(Out, "      NOT removed " + outcome.VirusName + ": " + problem);
    }
  }

  void memoryTarget(ScanPool& pool) override {
    const std::vector<RunningFile> files = RunningProgramFiles(false);
    // Raised before the first job is submitted, so that takeResult() knows these results whenever
    // they come.
    MemoryResultsLeft += files.size();
    for (const RunningFile& file : files) SubmitScan(pool, ScanJob{file.ReadPath, ShownPath(file.HostPath), 0, {}});
  }

  void enteredDirectory() override {
    // The 20 columns held back leave room for the word in front of the path.
    ShowProgress(Out, std::string(Text->Scanning) + " " + FitPath(CurrentDir, kLineWidth - 20));
  }

  void writeSummary() override {
    auto line = [&](const char* label, uint64_t value) { WriteSummaryLine(Out, label, std::to_string(value)); };
    WriteLine(Out, "");
    line(Text->FilesScanned, Files);
    line(Text->VirusesFound, Matches);
    line("Moved to quarantine:", Quarantined);
    line("Not removed:", Left);
    line(Text->NotReadable, NotReadable);
    // This row and the excluded one appear only when there is something to count; the rows above
    // are printed even at zero.
    if (NotComplete) line(Text->NotComplete, NotComplete);
    if (Excluded) line(Text->FilesExcluded, Excluded);
    writeSignatureSummary();
  }

  int exitStatus() const override {
    // A match left in place outweighs errors: one file left and three unreadable still give
    // kCleanSomeLeft.
    if (Left) return kCleanSomeLeft;
    return Problems || NotReadable || NotComplete ? kCleanErrors : kCleanDone;
  }
};

}  // namespace

int RunCleaner(const ProgramArguments& arguments) {
  CleanRun run;
  return run.Run(arguments);
}
