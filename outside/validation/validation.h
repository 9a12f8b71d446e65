// Validation codes: SHA-256 records of files kept in check files beside
// them (never inside the files), added, removed and checked while a scan
// walks a tree.
//
// Each directory may hold ZVCODES.AV (AV records: digest and size) and
// ZVCODES.RD (RD/AV records: also the mode and modification time, so a
// change can be described), keyed by the file's DOS name. A named check
// file holds RD/AV records keyed by full DOS path. Check files are DOS text:
// a first line naming the format and version, then one record a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ValidationAction { None, CheckAv, CheckAll, CheckNamed, AddAv, AddRdAv, AddNamed,
                              RemoveAv, RemoveRdAv, RemoveNamed, FindUncertified };

// Caches the check files of the directory the walk is in.
struct ValidationRun;

// namedCheckFile: host path of the check file for the *Named actions (it is
// created by AddNamed; CheckNamed and RemoveNamed need it to exist).
// exclusionList: host path of a list of DOS names or wildcards that get no
// record, or "". Null, with `problem` set, when either cannot be used.
ValidationRun* StartValidation(ValidationAction action, const std::string& namedCheckFile,
                               const std::string& exclusionList, std::string& problem);

struct ValidationNote {
  std::string Line;  // about the file; "" = nothing to say
  bool Problem = false;
  // About check files met on the way (a damaged line, an unreadable file),
  // each a problem, said once, before Line.
  std::vector<std::string> CheckFileLines;
};

// Called once per clean regular file the scan visits, a directory's files
// together: hostPath is opened, dosPath keys the records and starts lines.
ValidationNote ValidateFile(ValidationRun& run, const std::string& hostPath, const std::string& dosPath);

// Writes every changed check file and ends the run (deleting it); false,
// with `problem` naming each, when a check file could not be written at any
// time during the run.
bool FinishValidation(ValidationRun* run, std::string& problem);

// The names of the check files and of their temporary files, which are never
// validated, recorded or scanned.
bool IsCheckFileName(std::string_view dosFileName);

// Added and Removed count records; Verified files whose records match;
// Changed files whose records do not; Missing files with no record to check.
struct ValidationCounts { uint64_t Added = 0, Removed = 0, Verified = 0, Changed = 0, Missing = 0; };
ValidationCounts CountsOf(const ValidationRun& run);
