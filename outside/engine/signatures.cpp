/*
 * Turns what is known of the loaded signatures and a scanning daemon into text: head lines, a
 * single summary value and wrapped warnings. ParseDaemonVersion splits the daemon's answer, and
 * the formatters then treat an empty DatabaseVersion as no database named. All ages rest on one
 * helper that finds the newest database not marked as our own, so the three outputs agree. The
 * caller passes in the current time, and should use the same one for each.
 */
#include "outside/engine/signatures.h"

#include <ctime>
#include <optional>

#include "dos/dostime.h"
#include "screen/text.h"

namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr const char* kWarning = "WARNING: ";
constexpr const char* kHowToUpdate =
    "To get ClamAV's signatures, enable your distribution's freshclam service (clamav-freshclam) or run freshclam.";

std::string dateText(int64_t seconds) { return LocalTimeText(seconds, "%Y-%m-%d"); }

// Whole days, rounded down: 47 hours count as 1. A date ahead of the clock counts as 0, so a clock
// set back gives no negative age.
int64_t ageInDays(int64_t date, int64_t now) { return date >= now ? 0 : (now - date) / kSecondsPerDay; }

std::string ageText(int64_t date, int64_t now) {
  const int64_t days = ageInDays(date, now);
  if (days == 0) return "less than a day old";
  return std::to_string(days) + (days == 1 ? " day old" : " days old");
}

// The date of the newest database that can find real viruses: the daemon's
// and every file but our own test ones.
std::optional<int64_t> newestRealDate(const SignatureSummary& summary) {
  std::optional<int64_t> newest;
  auto consider = [&](int64_t date) {
    // A date of 0 or less means unknown and is passed over; otherwise it could be reported as an
    // age of decades. The result stays empty when no date is usable.
    if (date > 0 && (!newest || date > *newest)) newest = date;
  };
  if (summary.ThroughDaemon && !summary.Daemon.DatabaseVersion.empty()) consider(summary.Daemon.DatabaseDate);
  for (const DatabaseFile& file : summary.Databases)
    if (!file.Own) consider(file.Date);
  return newest;
}

// Unlike newestRealDate this needs no date, so a daemon that names a database without a readable
// time is still not reported as holding test signatures only.
bool holdsRealDatabase(const SignatureSummary& summary) {
  if (summary.ThroughDaemon && !summary.Daemon.DatabaseVersion.empty()) return true;
  for (const DatabaseFile& file : summary.Databases)
    if (!file.Own) return true;
  return false;
}

std::string databaseLine(const DatabaseFile& file) {
  const std::string date = dateText(file.Date);
  if (file.Version.empty()) return "  " + file.Name + ", file of " + date;
  return "  " + file.Name + ", version " + file.Version + " of " + date;
}

std::string daemonLine(const DaemonVersion& daemon) {
  if (daemon.DatabaseVersion.empty()) return "Daemon: " + daemon.Engine + ", no ClamAV database named";
  std::string line = "Daemon: " + daemon.Engine + ", databases version " + daemon.DatabaseVersion;
  if (daemon.DatabaseDate > 0) line += " of " + dateText(daemon.DatabaseDate);
  return line;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Words onto lines of `width` columns; later lines indented to show they
// belong to the first.
void appendWrapped(std::vector<std::string>& lines, const std::string& text, size_t width) {
  // The cut makes width a hard bound: should a wrapped line still be longer, its end is dropped.
  for (const std::string& line : WrapHanging(text, width, 2)) lines.push_back(line.substr(0, width));
}

// "Thu Jan  9 08:30:00 2025", as clamd writes the time of its databases.
int64_t daemonDate(const std::string& text) {
  // Zeroed first, because strptime sets only the fields its format names.
  std::tm when{};
  const char* end = strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &when);
  if (end == nullptr) return 0;
  // The text carries no time zone, so it is read as local time. -1 lets mktime work out whether
  // summer time applied on that date; 0 would put summer dates an hour off.
  when.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&when);
  // mktime gives -1 when it fails, which becomes 0, the value for an unknown date.
  return seconds < 0 ? 0 : static_cast<int64_t>(seconds);
}

}  // namespace

DaemonVersion ParseDaemonVersion(const std::string& address, const std::string& answer) {
  DaemonVersion version;
  version.Address = address;
  // "E/123/Thu Jan  9 08:30:00 2025" splits into engine "E", database version "123" and the date.
  // With no slash the whole answer is the engine; with just one, the version runs to the end and
  // the date keeps its default.
  const size_t first = answer.find('/');
  version.Engine = answer.substr(0, first);
  if (first == std::string::npos) return version;
  const size_t second = answer.find('/', first + 1);
  version.DatabaseVersion =
      answer.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) version.DatabaseDate = daemonDate(answer.substr(second + 1));
  return version;
}

std::vector<std::string> SignatureHeadLines(const SignatureSummary& summary, int64_t now) {
  std::vector<std::string> lines;
  if (summary.ThroughDaemon) {
    lines.push_back(daemonLine(summary.Daemon));
    // Databases set aside in favour of the daemon's are named, so the reader does not take them
    // for part of the scan.
    if (!summary.NotInUse.empty())
      lines.push_back("Not in use, the daemon's databases count: " + joined(summary.NotInUse));
    if (!summary.Databases.empty())
      lines.push_back("Signatures loaded here beside the daemon: " + std::to_string(summary.Loaded));
  } else {
    lines.push_back("Signatures loaded: " + std::to_string(summary.Loaded));
  }
  for (const DatabaseFile& file : summary.Databases) lines.push_back(databaseLine(file));
  // With no usable date the line is left out instead of showing a made-up age.
  if (const std::optional<int64_t> newest = newestRealDate(summary))
    lines.push_back("Newest database: " + ageText(*newest, now));
  return lines;
}

std::string SignatureSummaryValue(const SignatureSummary& summary, int64_t now) {
  std::string value;
  if (summary.ThroughDaemon) {
    value = summary.Daemon.DatabaseVersion.empty() ? "clamd's, no ClamAV database"
                                                   : "clamd's, version " + summary.Daemon.DatabaseVersion;
    if (!summary.Databases.empty()) value += ", and " + std::to_string(summary.Loaded) + " here";
  } else {
    value = std::to_string(summary.Loaded);
  }
  // The "test signatures only" note is kept to scans without a daemon; for a daemon, the text
  // chosen above already says whether it names a database.
  if (const std::optional<int64_t> newest = newestRealDate(summary))
    value += " (newest " + ageText(*newest, now) + ")";
  else if (!summary.ThroughDaemon)
    value += " (test signatures only)";
  return value;
}

std::vector<std::string> SignatureWarnings(const SignatureSummary& summary, int64_t now, size_t width) {
  std::vector<std::string> lines;
  auto warn = [&](const std::string& text) { appendWrapped(lines, kWarning + text, width); };
  // At most one of these two warnings appears: having no real database outranks an old one, and
  // the age test needs a known date.
  if (!holdsRealDatabase(summary)) {
    if (summary.ThroughDaemon)
      warn("clamd at " + summary.Daemon.Address +
           " names no ClamAV database: it finds only what its own signature files hold, perhaps test files, "
           "not real viruses. " +
           kHowToUpdate);
    else
      warn(std::string("Only Zorvalink's built-in test signatures are loaded: this scan finds test files, "
                       "not real viruses. ") +
           kHowToUpdate);
  } else if (const std::optional<int64_t> newest = newestRealDate(summary);
             newest && now - *newest > summary.AgeLimitDays * kSecondsPerDay) {
    // The limit is compared in seconds while the text shows whole days. With a limit of 7, an age
    // of exactly 604800 seconds brings no warning; one second more does, and still reads "7 days
    // old".
    warn("The newest signature database is " + ageText(*newest, now) + " (the limit is " +
         std::to_string(summary.AgeLimitDays) +
         " days, ZORVALIN_SIGNATURE_AGE sets it): newer viruses are not found. Update it with freshclam "
         "(or the clamav-freshclam service).");
  }
  // The library's own messages are added whatever the checks above decided, each wrapped as a
  // separate warning.
  for (const std::string& message : summary.LibraryWarnings) warn("ClamAV: " + message);
  return lines;
}
