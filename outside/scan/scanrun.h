// SCAN.EXE and NETSCAN.EXE: one program under two names.
#pragma once

#include <string>

#include "outside/tail/arguments.h"

// Exit statuses: no virus, a virus found (in a file or in memory), errors
// only.
constexpr int kScanClean = 0;
constexpr int kScanVirusFound = 1;
constexpr int kScanErrors = 2;

// `programName` is "SCAN.EXE" or "NETSCAN.EXE".
int RunScanner(const std::string& programName, const ProgramArguments& arguments);
