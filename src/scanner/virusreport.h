// What AutoClean and the batch outcome read from the scanner's report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/setup.h"

struct ReportedVirus {
  std::string File;  // from the line before the virus line
  std::string Tag;   // "[Name]", or "" when the line holds no closing bracket after its "["
};

// Every virus line (a line holding "[") after the first line, in order.
std::vector<ReportedVirus> MatchVirusLines(const std::vector<std::string>& lines);
std::string VirusTag(std::string_view line);
// A DOS path from its drive letter on, or a host path on a drive from its "/".
std::string InfectedFile(std::string_view lineBefore);
// The scanner's warnings ("WARNING: ..." and the lines indented under it),
// each once, in order: what a batch run must repeat beside its outcome.
std::vector<std::string> ReportWarnings(const std::vector<std::string>& lines);
// The remover's tail for one reported virus.
std::string AutoCleanTail(const ReportedVirus& virus, const SetupRecord& setup);
