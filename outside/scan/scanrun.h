// SCAN.EXE and NETSCAN.EXE: one program under two names.
#pragma once

#include <string>
#include <string_view>

// Exit statuses: no virus, a virus found (in a file or in memory), errors
// only.
constexpr int kScanClean = 0;
constexpr int kScanVirusFound = 1;
constexpr int kScanErrors = 2;

// `programName` is "SCAN.EXE" or "NETSCAN.EXE"; `tail` the DOS command tail.
int RunScanner(const std::string& programName, std::string_view tail);
