// What the scanner is given: switches, targets and the parameter file.
#pragma once

#include <string>
#include <vector>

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
// Adds the parameter file to the end of the scanner's report.
void AppendScanParameters();
