#include "outside/walk/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/files.h"
#include "dos/paths.h"
#include "outside/walk/shownname.h"
#include "screen/cp437.h"
#include "screen/text.h"

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

void writeConsole(ProgramOutput& out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out.Console);
}

void writeConsoleText(ProgramOutput& out, const std::string& text) {
  ClearProgress(out);
  writeConsole(out, text + "\n");
  std::fflush(out.Console);
}

// The report is read with cat and less too: it holds no control byte either.
void writeReportLine(ProgramOutput& out, std::string_view line) {
  if (out.Report.Valid() && !WriteAll(out.Report.Get(), PrintableText(line) + "\r\n")) out.ReportFailed = true;
}

// Root writing a report into a directory another user controls must not be
// led onto a file of its own: a link planted under the report's name is not
// followed, and a file that is not this user's own, or that has a second
// name, is left whole. Only the file checked is emptied, through its open
// descriptor.
Descriptor openOwnReport(const std::string& hostPath) {
  Descriptor fd(open(hostPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644));
  if (!fd.Valid()) return fd;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1 ||
      ftruncate(fd.Get(), 0) != 0)
    fd.Reset();
  return fd;
}

}  // namespace

bool OpenReport(ProgramOutput& out, const std::string& dosPath) {
  std::string hostPath;
  if (!DosToHost(dosPath, hostPath)) return false;
  out.Report = openOwnReport(hostPath);
  out.ReportFailed = false;
  return out.Report.Valid();
}

bool CloseReport(ProgramOutput& out) {
  if (!out.Report.Valid()) return true;
  return out.Report.Close() && !out.ReportFailed;
}

void ClearProgress(ProgramOutput& out) {
  if (!out.ProgressShown) return;
  writeConsole(out, std::string("\r").append(out.ProgressWidth, ' ').append("\r"));
  out.ProgressShown = false;
  out.ProgressWidth = 0;
}

void WriteConsoleLine(ProgramOutput& out, std::string_view line) {
  // Control bytes other than the line's own end never reach the console: a
  // name holding ESC would otherwise talk to the terminal.
  writeConsoleText(out, Cp437Text(line));
}

void WriteLine(ProgramOutput& out, std::string_view line) {
  WriteConsoleLine(out, line);
  writeReportLine(out, line);
}

void WriteNameLine(ProgramOutput& out, std::string_view before, std::string_view shown, std::string_view after) {
  if (!IsHostForm(shown)) {
    WriteLine(out, std::string(before).append(shown).append(after));
    return;
  }
  const std::string host = HostForm(shown);
  writeConsoleText(out, Cp437Text(before) + host + Cp437Text(after));
  writeReportLine(out, std::string(before).append(host).append(after));
}

void ShowProgress(ProgramOutput& out, std::string_view line, bool force) {
  // Redrawing in place only means something on a terminal; in a log file
  // it would be noise.
  if (!isatty(fileno(out.Console))) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - out.LastProgress < kProgressInterval) return;
  std::string text(line.substr(0, kLineWidth - 1));
  const size_t width = text.size();
  if (width < out.ProgressWidth) text += std::string(out.ProgressWidth - width, ' ');
  writeConsole(out, std::string("\r").append(Cp437Text(text)));
  std::fflush(out.Console);
  out.ProgressShown = true;
  out.ProgressWidth = std::max(width, out.ProgressWidth);
  out.LastProgress = now;
}

void RingBell(ProgramOutput& out) {
  writeConsole(out, "\a");
  std::fflush(out.Console);
}

void WriteSummaryLine(ProgramOutput& out, std::string_view label, std::string_view value) {
  // The labels line up their values in one column.
  constexpr size_t kLabelWidth = 22;
  std::string line = "  " + std::string(label);
  if (line.size() < kLabelWidth + 2) line.resize(kLabelWidth + 2, ' ');
  WriteLine(out, line + " " + std::string(value));
}

std::string FitPath(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  if (width <= 3) return std::string(path.substr(path.size() - width));
  return "..." + std::string(path.substr(path.size() - (width - 3)));
}
