// What an outside program writes: lines to its console (UTF-8, so the
// shell's window shows the PC glyphs) and, with /REPORT, the same lines to a
// DOS text file in the PC character set with CR LF ends. A progress line is
// redrawn in place with CR, at most five times a second.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "dos/descriptor.h"

struct ProgramOutput {
  std::FILE* Console = stdout;
  Descriptor Report;
  bool ReportFailed = false;
  bool ProgressShown = false;
  size_t ProgressWidth = 0;
  std::chrono::steady_clock::time_point LastProgress{};
};

// Creates (or empties) the report named by a DOS path; false when it
// cannot be written there.
bool OpenReport(ProgramOutput& out, const std::string& dosPath);
// Closes the report; false when a write to it had failed.
bool CloseReport(ProgramOutput& out);

// A line for the console and the report. `line` is in the PC character set.
void WriteLine(ProgramOutput& out, std::string_view line);
// A line that names a file as a report does (see shownname.h): `before`
// and `after` in the PC character set, `shown` in it too or a host path in
// UTF-8, which reaches the console and the report as it stands.
void WriteNameLine(ProgramOutput& out, std::string_view before, std::string_view shown, std::string_view after = {});
// A line for the console only.
void WriteConsoleLine(ProgramOutput& out, std::string_view line);
// The progress line, shown when the last one is 0.2 s old (or `force`).
void ShowProgress(ProgramOutput& out, std::string_view line, bool force = false);
void ClearProgress(ProgramOutput& out);
void RingBell(ProgramOutput& out);
// A line of a report's closing summary: "  Files scanned:         12".
void WriteSummaryLine(ProgramOutput& out, std::string_view label, std::string_view value);

// The widest lines keep within the shell's 76-column window.
constexpr size_t kLineWidth = 76;
// A path cut from the left to fit `width` columns ("...\DEEP\FILE.COM").
std::string FitPath(std::string_view path, size_t width);
