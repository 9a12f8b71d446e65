// How a report names a file. Its DOS path, in the PC character set, when
// that names it exactly; else its host path: when no drive holds the file,
// or a name on the way has a letter the PC set lacks, which its DOS form
// could only show as "?", a stand-in that finds no file again, or the
// wrong one. The host path is UTF-8 and starts with "/", which no DOS path
// does; the remover takes it back as a host target.
#pragma once

#include <string>
#include <string_view>

// A host path as a report shows it: its characters as they stand, UTF-8,
// except control characters and bytes that are no UTF-8, each a "?".
std::string HostForm(std::string_view hostPath);
// A shown name that is a host path.
bool IsHostForm(std::string_view shown);

// A shown name in the PC character set, for a line that names it only in
// passing, such as the progress line: a host path's characters the PC set
// lacks each a "?".
std::string PcText(std::string_view shown);

// How a report names a host file, by its absolute path.
std::string ShownPath(const std::string& hostPath);
// The shown name of `name` in a directory shown as `shownDir`, whose host
// path is `hostDir`, without asking the drive map again.
std::string ShownPathIn(const std::string& shownDir, const std::string& hostDir, std::string_view name);
