// What the scanner is given: switches, targets and the parameter file.
#pragma once

#include <string>
#include <vector>

#include "dos/files.h"
#include "setup/setup.h"

// The switches in their fixed order, ending in "/NOPAUSE".
std::string ScanSwitchText(const SetupRecord& setup);
// The targets as the command line takes them.
std::string ScanTargetText(const SetupRecord& setup);
// The targets as the parameter file takes them, one per line.
std::vector<std::string> ScanTargetLines(const SetupRecord& setup);

// Writes VIRUSCAN.PAR and returns "@" + its name; with NoWriteMode the
// targets and switches themselves. Of the current setup.
std::string BuildScanCommand();
// The scanner's report as it stands, to tell later whether a run wrote it.
FileStamp ScanReportStamp();
// Adds the parameter file to the end of the scanner's report, which must
// have been written since `reportBefore`: a report that is not there, or
// is still the one of an earlier run, is fatal.
void AppendScanParameters(const FileStamp& reportBefore = {});
