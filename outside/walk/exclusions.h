// The exclusion list: files and directories a scan or a clean leaves out on
// purpose, a known-good file that a signature matches or a mount never to
// be walked. One entry a line:
//
//   C:\TOOLS\KNOWN.EXE   a DOS path: that file (or directory)
//   C:\ARCHIVE\          a DOS directory, its whole tree
//   C:\DOWNLOADS\*.ISO   a wildcard in the last name
//   *.VHD                a name or wildcard alone: in any directory
//   /srv/mirror          a host path, compared as the host compares names
//   # a comment          and blank lines, ignored
//
// DOS entries compare without regard to case, as DOS names do; host
// entries with it. A list that cannot be read whole, or holds a line none of
// these forms fits, is refused: never half-used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kExclusionListName = "ZVEXCLUD.LST";
constexpr const char* kExclusionVariable = "ZORVALIN_EXCLUDE";
constexpr size_t kMaxExclusionFileBytes = 1024 * 1024;
constexpr size_t kMaxExclusionLineBytes = 4096;

enum class ExclusionForm { DosPath, HostPath, Name };

struct ExclusionEntry {
  ExclusionForm Form = ExclusionForm::Name;
  // With its final separator; "" for a name alone. DOS directories in
  // capitals, as the walk names them.
  std::string Directory;
  // The last name, wildcards and all; "" when the line names a directory
  // by its final separator.
  std::string Name;
};

struct ExclusionList {
  std::string Shown;  // the list's own path as the report names it; "" = no list
  std::vector<ExclusionEntry> Entries;
};

// The entries of a list's text; false, with the line and why in `problem`,
// when a line fits no form.
bool ParseExclusionList(std::string_view text, std::vector<ExclusionEntry>& entries, std::string& problem);

// The run's list: the file ZORVALIN_EXCLUDE names (a DOS or host path; it
// must be there), else ZVEXCLUD.LST beside the report `reportDos` names,
// else ZVEXCLUD.LST in the current directory. No list is an empty one;
// false, with why in `problem`, when the list found cannot be used.
bool LoadExclusionList(const std::string& reportDos, ExclusionList& list, std::string& problem);

// Whether the list leaves out a file, or a directory (and all it holds).
bool IsExcludedFile(const ExclusionList& list, const std::string& hostPath, const std::string& dosPath);
bool IsExcludedDirectory(const ExclusionList& list, const std::string& hostDir, const std::string& dosDir);

// "C:\WORK\ZVEXCLUD.LST, 3 entries", for the report's head.
std::string DescribeExclusions(const ExclusionList& list);
