/*
 * Runs one validation action over files handed in one at a time between StartValidation and
 * FinishValidation. The start loads the exclusion list and, for the named actions, the one check
 * file used throughout; ValidateFile swaps in a directory's own check files whenever the directory
 * changes, then looks up, adds or drops the record under the file's key. Changes stay in memory
 * until the walk leaves the directory or the run is finished, so a run must be finished to keep
 * them all. Files of one directory should come together, since each return to it loads its check
 * files anew.
 */
#include "outside/validation/validation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "dos/files.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/textfile.h"
#include "outside/validation/checkfile.h"
#include "screen/text.h"

struct ValidationRun {
  ValidationAction Action = ValidationAction::None;
  std::vector<std::string> Exclusions;
  // Set only for actions on a named check file and then kept for the whole run; Av and Rd stay
  // empty in such a run.
  std::optional<CheckFile> Named;
  std::string NamedAbsolutePath;
  // The directory the walk is in, and its check files once loaded.
  std::string HostDirectory;
  std::optional<CheckFile> Av, Rd;
  ValidationCounts Counts;
  std::vector<std::string> PendingLines;  // about the named check file, said with the first note
  std::vector<std::string> WriteProblems;
};

namespace {
// ---- The walk ---------------------------------------------------------------

bool usesAvFile(ValidationAction action) {
  // ValidateFile dereferences run.Av and run.Rd without a test when adding and removing, so each
  // such action must be listed for its file. CheckAll is in both lists and loads both.
  return action == ValidationAction::CheckAv || action == ValidationAction::CheckAll ||
         action == ValidationAction::AddAv || action == ValidationAction::RemoveAv;
}

bool usesRdFile(ValidationAction action) {
  return action == ValidationAction::CheckAll || action == ValidationAction::AddRdAv ||
         action == ValidationAction::RemoveRdAv || action == ValidationAction::FindUncertified;
}

bool usesNamedFile(ValidationAction action) {
  return action == ValidationAction::CheckNamed || action == ValidationAction::AddNamed ||
         action == ValidationAction::RemoveNamed;
}

bool isRemove(ValidationAction action) {
  return action == ValidationAction::RemoveAv || action == ValidationAction::RemoveRdAv;
}

// A record of a file that is gone has nothing left to remove it by, so a
// remove run drops those too.
void dropRecordsOfLostFiles(CheckFile& file, const std::string& dosDirectory, ValidationCounts& counts) {
  // Without a DOS prefix the bare keys would be tested as paths, which tells nothing about this
  // directory, so no record is dropped.
  if (dosDirectory.empty()) return;
  for (auto it = file.Records.begin(); it != file.Records.end();) {
    if (RegularFileExists(dosDirectory + it->first)) {
      ++it;
      continue;
    }
    it = file.Records.erase(it);
    file.Changed = true;
    ++counts.Removed;
  }
}

void leaveDirectory(ValidationRun& run) {
  for (std::optional<CheckFile>* file : {&run.Av, &run.Rd}) {
    if (!*file) continue;
    WriteCheckFile(**file, run.WriteProblems);
    file->reset();
  }
  run.HostDirectory.clear();
}

CheckFile directoryCheckFile(RecordKind kind, const std::string& hostDirectory, const std::string& dosPrefix) {
  CheckFile file;
  file.Kind = kind;
  const char* name = kind == RecordKind::Av ? kAvFileName : kRdFileName;
  file.HostPath = HostPathIn(hostDirectory, name);
  file.DosPath = dosPrefix + name;
  return file;
}

void enterDirectory(ValidationRun& run, const std::string& hostDirectory, const std::string& dosPrefix,
                    std::vector<std::string>& lines) {
  // Within one directory the loaded files stay in use, so its changes are written once, when the
  // walk moves on.
  if (run.HostDirectory == hostDirectory) return;
  leaveDirectory(run);
  run.HostDirectory = hostDirectory;
  if (usesAvFile(run.Action)) run.Av = directoryCheckFile(RecordKind::Av, hostDirectory, dosPrefix);
  if (usesRdFile(run.Action)) run.Rd = directoryCheckFile(RecordKind::RdAv, hostDirectory, dosPrefix);
  // A file that fails to load stays set, with LeftAlone true and no records, so later steps may
  // still dereference it.
  for (std::optional<CheckFile>* file : {&run.Av, &run.Rd})
    if (*file && LoadCheckFile(**file, lines) && isRemove(run.Action))
      dropRecordsOfLostFiles(**file, dosPrefix, run.Counts);
}

std::string changedLine(const std::string& dosPath, const Record& was, const Record& now, RecordKind kind) {
  std::string line = dosPath + " has been changed since its validation code was added";
  if (kind == RecordKind::Av) return line;
  // Reached when digest or size differs, so equal sizes mean other contents. A file gone from 100
  // to 120 bytes with a new time and the same mode gives "(size, time)".
  std::vector<std::string> what{was.Size != now.Size ? "size" : "contents"};
  if (was.ModifiedSeconds != now.ModifiedSeconds || was.ModifiedNanoseconds != now.ModifiedNanoseconds)
    what.push_back("time");
  if (was.Mode != now.Mode) what.push_back("mode");
  line += " (";
  for (size_t i = 0; i < what.size(); ++i) line += (i ? ", " : "") + what[i];
  return line + ")";
}

std::string unreadableLine(const std::string& dosPath) {
  return dosPath + " cannot be read for its validation code";
}

struct Lookup {
  const CheckFile* File;
  const Record* Found;
};

void checkFile(ValidationRun& run, const std::vector<Lookup>& lookups, const std::string& hostPath,
               const std::string& dosPath, ValidationNote& note) {
  std::vector<Lookup> found;
  for (const Lookup& lookup : lookups)
    if (lookup.Found) found.push_back(lookup);
  // A file without a record is only counted, not noted, and its contents are not read.
  if (found.empty()) {
    ++run.Counts.Missing;
    return;
  }
  Record now;
  if (!MeasureFile(hostPath, now)) {
    note.Line = unreadableLine(dosPath);
    note.Problem = true;
    return;
  }
  // Each record found must match. The first that does not ends the check, so a file with two stale
  // records counts once. A new time or mode alone does not make a file changed.
  for (const Lookup& lookup : found) {
    if (lookup.Found->Digest == now.Digest && lookup.Found->Size == now.Size) continue;
    ++run.Counts.Changed;
    note.Line = changedLine(dosPath, *lookup.Found, now, lookup.File->Kind);
    note.Problem = true;
    return;
  }
  ++run.Counts.Verified;
}

bool excluded(const ValidationRun& run, std::string_view name) {
  for (const std::string& pattern : run.Exclusions)
    if (WildcardMatch(pattern, name)) return true;
  return false;
}

void addRecord(ValidationRun& run, CheckFile& file, const std::string& key, const std::string& hostPath,
               const std::string& dosPath, ValidationNote& note) {
  if (file.LeftAlone) return;
  Record now;
  if (!MeasureFile(hostPath, now)) {
    note.Line = unreadableLine(dosPath);
    note.Problem = true;
    return;
  }
  // Such a key would be written but taken for a damaged line on the next load.
  if (!ValidCheckKey(key)) {
    note.Line = dosPath + " has a name no check file can hold";
    note.Problem = true;
    return;
  }
  file.Records[key] = now;
  file.Changed = true;
  ++run.Counts.Added;
}

void removeRecord(ValidationRun& run, CheckFile& file, const std::string& key) {
  // With no record to erase, Changed stays as it was, so the file is not rewritten for nothing.
  if (file.LeftAlone || file.Records.erase(key) == 0) return;
  file.Changed = true;
  ++run.Counts.Removed;
}

const Record* recordFor(const std::optional<CheckFile>& file, const std::string& key) {
  if (!file) return nullptr;
  const auto it = file->Records.find(key);
  return it == file->Records.end() ? nullptr : &it->second;
}

void findUncertified(ValidationRun& run, const std::string& key, const std::string& dosPath,
                     ValidationNote& note) {
  // Only the RD file counts here; a file with an AV record alone is still reported.
  if (recordFor(run.Rd, key)) return;
  ++run.Counts.Missing;
  note.Line = dosPath + " has no validation code";
  note.Problem = true;
}

bool loadExclusionList(const std::string& hostPath, std::vector<std::string>& patterns, std::string& problem) {
  std::string text;
  if (ReadHostFile(hostPath, kMaxExclusionListSize, text).Result != HostFileResult::Read) {
    problem = "The exclusion list " + hostPath + " cannot be read";
    return false;
  }
  for (std::string line : SplitTextLines(text)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    // Two spaces, *.tmp and a tab give start 2 and a last position of 6, so 6 - 2 + 1 = 5
    // characters are kept.
    line = line.substr(start, line.find_last_not_of(" \t") - start + 1);
    patterns.push_back(CheckKeyOf(line));
  }
  return true;
}

bool loadNamedCheckFile(ValidationRun& run, const std::string& hostPath, std::string& problem) {
  CheckFile file;
  file.Kind = RecordKind::RdAv;
  file.PerDirectory = false;
  file.HostPath = hostPath;
  file.DosPath = HostToDos(hostPath);
  if (file.DosPath.empty()) file.DosPath = hostPath;
  struct stat st {};
  // lstat does not follow links, so a link to nothing counts as there. Adding may start without a
  // file, which then loads as empty.
  if (lstat(hostPath.c_str(), &st) != 0 && run.Action != ValidationAction::AddNamed) {
    problem = file.DosPath + " cannot be found";
    return false;
  }
  std::vector<std::string> lines;
  if (!LoadCheckFile(file, lines)) {
    problem = lines.empty() ? file.DosPath + " cannot be read" : lines.front();
    return false;
  }
  // Held for the note of the first ValidateFile call, as no note exists yet.
  run.PendingLines = std::move(lines);
  run.NamedAbsolutePath = AbsoluteHostPath(hostPath);
  run.Named = std::move(file);
  return true;
}

}  // namespace

ValidationRun* StartValidation(ValidationAction action, const std::string& namedCheckFile,
                               const std::string& exclusionList, std::string& problem) {
  auto run = std::make_unique<ValidationRun>();
  run->Action = action;
  if (!exclusionList.empty() && !loadExclusionList(exclusionList, run->Exclusions, problem)) return nullptr;
  if (usesNamedFile(action)) {
    if (namedCheckFile.empty()) {
      problem = "No check file was named";
      return nullptr;
    }
    if (!loadNamedCheckFile(*run, namedCheckFile, problem)) return nullptr;
  }
  // The caller owns the run from here and must hand it to FinishValidation, which writes the
  // changes and frees it.
  return run.release();
}

ValidationNote ValidateFile(ValidationRun& run, const std::string& hostPath, const std::string& dosPath) {
  ValidationNote note;
  note.CheckFileLines = std::move(run.PendingLines);
  // A moved-from vector has no promised contents; cleared, it cannot repeat the lines in the next
  // note.
  run.PendingLines.clear();
  const size_t backslash = dosPath.rfind('\\');
  const std::string dosPrefix = backslash == std::string::npos ? std::string() : dosPath.substr(0, backslash + 1);
  const std::string name = dosPath.substr(dosPrefix.size());
  // A check file gets no record of itself, since its contents change as records are added or
  // removed.
  if (run.Action == ValidationAction::None || IsCheckFileName(name)) return note;
  if (run.Named && AbsoluteHostPath(hostPath) == run.NamedAbsolutePath) return note;
  if (usesAvFile(run.Action) || usesRdFile(run.Action))
    enterDirectory(run, HostDirectoryOf(hostPath), dosPrefix, note.CheckFileLines);
  // A named check file can span directories, so its keys are whole DOS paths; a directory's own
  // check files need just the name.
  const std::string key = CheckKeyOf(run.Named ? dosPath : name);
  switch (run.Action) {
    case ValidationAction::CheckAv:
    case ValidationAction::CheckAll:
      // RD comes first, so when both records are stale the note carries its details of size, time
      // and mode. CheckAv loads no RD file, so that pair is null and dropped.
      checkFile(run, {{run.Rd ? &*run.Rd : nullptr, recordFor(run.Rd, key)},
                      {run.Av ? &*run.Av : nullptr, recordFor(run.Av, key)}},
                hostPath, dosPath, note);
      break;
    case ValidationAction::CheckNamed:
      checkFile(run, {{&*run.Named, recordFor(run.Named, key)}}, hostPath, dosPath, note);
      break;
    case ValidationAction::AddAv:
      // Exclusions hold back adding only; a record already there stays.
      if (!excluded(run, name)) addRecord(run, *run.Av, key, hostPath, dosPath, note);
      break;
    case ValidationAction::AddRdAv:
      if (!excluded(run, name)) addRecord(run, *run.Rd, key, hostPath, dosPath, note);
      break;
    case ValidationAction::AddNamed:
      if (!excluded(run, name)) addRecord(run, *run.Named, key, hostPath, dosPath, note);
      break;
    case ValidationAction::RemoveAv:
      removeRecord(run, *run.Av, key);
      break;
    case ValidationAction::RemoveRdAv:
      removeRecord(run, *run.Rd, key);
      break;
    case ValidationAction::RemoveNamed:
      removeRecord(run, *run.Named, key);
      break;
    case ValidationAction::FindUncertified:
      findUncertified(run, key, dosPath, note);
      break;
    case ValidationAction::None:
      break;
  }
  return note;
}

bool FinishValidation(ValidationRun* run, std::string& problem) {
  if (!run) return true;
  const std::unique_ptr<ValidationRun> owned(run);
  // The walk does not leave its last directory by itself, so that directory's check files are
  // written here, before the problems are gathered below.
  leaveDirectory(*run);
  if (run->Named) WriteCheckFile(*run->Named, run->WriteProblems);
  problem.clear();
  for (const std::string& line : run->WriteProblems) problem += (problem.empty() ? "" : "\n") + line;
  return run->WriteProblems.empty();
}

bool IsCheckFileName(std::string_view dosFileName) {
  const std::string name = CheckKeyOf(dosFileName);
  return name == kAvFileName || name == kRdFileName || name == kTemporaryFileName;
}

ValidationCounts CountsOf(const ValidationRun& run) { return run.Counts; }
