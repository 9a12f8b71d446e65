#include "scanner/virusreport.h"

#include <algorithm>

#include "dos/drives.h"
#include "scanner/tailparts.h"
#include "setup/state.h"

std::string VirusTag(std::string_view line) {
  const size_t open = line.find('['), close = line.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  return std::string(line.substr(open, close - open + 1));
}

namespace {

// A host path a drive holds: a file the scanner named so because a name on
// its way has no PC form. A running program elsewhere is no file the user
// chose to scan, and stays out of the remover's reach.
bool onADrive(std::string_view path) {
  std::string rest;
  return !path.empty() && path.front() == '/' && DriveHolding(path, rest) != 0;
}

}  // namespace

// From the character in front of the first ":" («C:\GAMES\X.COM»); a line
// without one, or starting with it, is taken whole. A host path on a drive
// («/home/u/Привет/X.COM») runs from its "/" to the end, whatever ":" it
// holds.
std::string InfectedFile(std::string_view lineBefore) {
  const size_t start = lineBefore.find_first_not_of(' ');
  if (start != std::string_view::npos && onADrive(lineBefore.substr(start))) return std::string(lineBefore.substr(start));
  const size_t colon = lineBefore.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::string(lineBefore);
  return std::string(lineBefore.substr(colon - 1));
}

namespace {

// A warning goes on indented by two; a file's line under it by four.
bool continuesWarning(std::string_view line) { return line.size() > 2 && line.starts_with("  ") && line[2] != ' '; }

}  // namespace

std::vector<std::string> ReportWarnings(const std::vector<std::string>& lines) {
  constexpr std::string_view kWarning = "WARNING: ";
  std::vector<std::string> warnings;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(kWarning)) continue;
    std::string warning = lines[i];
    while (i + 1 < lines.size() && continuesWarning(lines[i + 1])) warning += "\n" + lines[++i];
    if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(warning);
  }
  return warnings;
}

std::vector<ReportedVirus> MatchVirusLines(const std::vector<std::string>& lines) {
  std::vector<ReportedVirus> viruses;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].find('[') != std::string::npos)
      viruses.push_back(ReportedVirus{InfectedFile(lines[i - 1]), VirusTag(lines[i])});
  return viruses;
}

std::string AutoCleanTail(const ReportedVirus& virus, const SetupRecord& setup) {
  std::string tail;
  AppendCapped(tail, TailWord(virus.File) + " " + virus.Tag + " /A");
  AppendCapped(tail, LanguageSwitch(setup.CleanLanguage));
  AppendCapped(tail, "/REPORT " + TailWord(WorkDir + "VIRAUTO.RPT"));
  return tail;
}
