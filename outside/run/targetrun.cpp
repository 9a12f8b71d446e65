/*
 * Takes a run through its fixed order of steps, calling the program's own overrides between them.
 * The tail is parsed first, then the report, the targets, the exclusions and the engine are made
 * ready, each able to end the run with the error status. After that a pool scans what the walk of
 * each target submits, and finished scans come back through takeResult. Problems and Excluded are
 * counted along the way, and the exit status is asked for last, once nothing more can add to them.
 */
#include "outside/run/targetrun.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

#include "dos/drives.h"
#include "outside/engine/systemclamd.h"
#include "outside/walk/walk.h"
#include "screen/text.h"

// True for an empty list as well, as all_of is.
bool TargetRun::MemoryOnly(const std::vector<Target>& targets) {
  return std::ranges::all_of(targets, &Target::Memory);
}

TargetRun::TargetRun(std::string program, int errorStatus) : Program(std::move(program)), errorStatus_(errorStatus) {}

MoveRequest MoveRequestOf(const ScanJob& job, const ScanOutcome& outcome) {
  return MoveRequest{job.HostPath, job.DosPath, job.Origin, outcome.Scanned};
}

// Returns the error status, so that a step can refuse and leave Run in one statement.
int TargetRun::fail(const std::string& message) { return refuse(Program + ": " + message); }

// A refusal that already names the program, as the drive map's does.
int TargetRun::refuse(const std::string& line) {
  WriteLine(Out, line);
  CloseReport(Out);
  return errorStatus_;
}

// The head names every database, so a clean result can be weighed.
void TargetRun::writeSignatureHead() {
  // Taken once, so that the head lines and the warnings are reckoned from the same moment.
  const int64_t now = std::time(nullptr);
  for (const std::string& line : SignatureHeadLines(Signatures, now)) WriteLine(Out, line.substr(0, kLineWidth));
  for (const std::string& line : SignatureWarnings(Signatures, now, kLineWidth)) WriteLine(Out, line);
}

void TargetRun::writeSignatureSummary() {
  const int64_t now = std::time(nullptr);
  WriteSummaryLine(Out, "Signatures:", SignatureSummaryValue(Signatures, now));
  for (const std::string& line : SignatureWarnings(Signatures, now, kLineWidth)) WriteLine(Out, line);
}

// Continued on further lines, never cut: the head names every daemon of a
// pool, however long their paths.
void TargetRun::writeEngineLine(const EngineSettings& settings) {
  for (const std::string& line : WrapHanging("Engine: " + DescribeEngine(settings), kLineWidth, 4)) WriteLine(Out, line);
}

// Named in the head, so a result can be weighed against what was left out.
bool TargetRun::loadExclusions(const std::string& report, std::string& problem) {
  if (!LoadExclusionList(report, Exclusions, problem)) return false;
  if (!Exclusions.Shown.empty()) WriteLine(Out, ("Exclusions: " + DescribeExclusions(Exclusions)).substr(0, kLineWidth));
  return true;
}

void TargetRun::walk(ScanPool& pool, const Target& target) {
  // Asked before Found, so that a memory target is not reported as missing.
  if (target.Memory) {
    memoryTarget(pool);
    return;
  }
  if (!target.Found) {
    ++Problems;
    WriteNameLine(Out, "    ", target.Shown, " - cannot be found");
    return;
  }
  // Names the target until the walk reports its first directory.
  CurrentDir = PcText(target.Shown);
  WalkVisitor visitor;
  visitor.Directory = [&](const std::string& dosDir) {
    // Set before the finished results are taken, so a progress line drawn by takeResult already
    // shows the new directory, though those results may belong to an earlier one.
    CurrentDir = dosDir;
    DeliverFinished(pool);
    enteredDirectory();
  };
  visitor.File = [&](const WalkFile& file) {
    // Before the selection, which may read the file's start: an excluded file is never opened.
    if (IsExcludedFile(Exclusions, file.HostPath, file.DosPath)) {
      ++Excluded;
      return;
    }
    if (IsSelected(Selection, file)) SubmitScan(pool, ScanJob{file.HostPath, file.ShownPath, file.Size, file.Origin});
  };
  visitor.Problem = [&](const std::string& shownPath, const std::string& problem) {
    // Counted, unlike a note below, which is only written.
    ++Problems;
    WriteNameLine(Out, "    ", shownPath, " - " + problem);
  };
  visitor.Note = [&](const std::string& shownPath, const std::string& note) {
    WriteNameLine(Out, "    ", shownPath, " - " + note);
  };
  visitor.Skipped = SkippedDirectory;
  visitor.LeaveOut = [&](const std::string& hostDir, const std::string& dosDir) {
    const bool excluded = IsExcludedDirectory(Exclusions, hostDir, dosDir);
    // Counts one for the directory, however many files lie in it.
    if (excluded) ++Excluded;
    return excluded;
  };
  WalkTarget(target.Host, target.Dos, Subdirectories, visitor, target.Shown);
}

int TargetRun::Run(const ProgramArguments& arguments) {
  const std::string& tailText = arguments.Tail;
  std::string problem;
  if (!LoadDriveMapFromEnvironment(Program, problem)) return refuse(problem);
  if (!ParseCommandTail(tailText, switches(), Tail, problem)) {
    // Whoever started the run reads its report; a refusal must be in it.
    const std::string report = ReportNamedIn(tailText);
    if (!report.empty()) OpenReport(Out, report);
    return fail(problem);
  }
  Tail.HostTargets = arguments.HostTargets;
  Text = &MessagesFor(Tail);
  // Before the report is opened, so a request answered here leaves an existing report file alone.
  if (const std::optional<int> status = answerAtOnce()) return *status;
  const std::string report = SwitchArgument(Tail, "REPORT");
  if (!report.empty() && !OpenReport(Out, report)) return fail("Cannot write the report " + report + ".");

  std::vector<Target> targets;
  // The targets must be known before the engine's settings, which depend on whether only memory is
  // scanned.
  if (!begin(targets, problem)) return fail(problem);
  Selection = SelectionFrom(Tail);
  if (!loadExclusions(report, problem)) return fail(problem);
  EngineSettings settings = EngineSettingsFromEnvironment(MemoryOnly(targets));
  if (!addDatabases(settings, problem)) return fail(problem);
  ChooseSystemClamd(settings);
  // Written after the choice of daemon, so that it describes the settings the engine is opened
  // with.
  writeEngineLine(settings);
  for (const std::string& line : WrapAtBlanks(SystemClamdLine(settings), kLineWidth)) WriteLine(Out, line);
  // The custom deleter runs on each return below, refusals included. Declared before the pool
  // starts, the engine outlives it.
  std::unique_ptr<Engine, void (*)(Engine*)> engine(OpenEngine(settings, problem), LeaveEngineToExit);
  if (!engine) return fail(problem);
  Signatures = SignaturesOf(*engine);
  for (const std::string& line : DaemonHeadLines(*engine)) WriteLine(Out, line);
  writeSignatureHead();
  // Before the pool starts, since takeResult may use what is set up here.
  if (!prepare(problem)) return fail(problem);

  ScanPool* pool = StartScanPool(*engine, DefaultWorkers(settings),
                                 [this](const ScanJob& job, const ScanOutcome& outcome) { takeResult(job, outcome); });
  beforeTargets(*pool, settings, targets);
  for (const Target& target : targets) walk(*pool, target);
  // Must come before afterTargets, which may free what takeResult still needs for the last
  // results.
  FinishScanPool(pool);
  for (const std::string& line : DaemonLossLines(*engine)) WriteLine(Out, line);
  afterTargets();
  ClearProgress(Out);
  writeSummary();
  // The summary is already written, so a failure here goes to stderr and shows only in the exit
  // status.
  if (!CloseReport(Out)) {
    std::fprintf(stderr, "%s: the report %s could not be written whole.\n", Program.c_str(), report.c_str());
    ++Problems;
  }
  return exitStatus();
}
