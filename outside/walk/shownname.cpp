/*
 * Chooses between a file's DOS name and its host path for a report; a leading "/" is all that
 * tells the two apart afterwards. ShownPath asks the drive map about a whole path, while
 * ShownPathIn adds one name to a directory already shown, and once a directory is in host form
 * everything below it stays so.
 */
#include "outside/walk/shownname.h"

#include "dos/drives.h"
#include "dos/paths.h"
#include "screen/cp437.h"

namespace {

constexpr char kUnshown = '?';

// C0, DEL and C1: what a terminal takes as a command.
bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Every name below the drive's root has a PC form.
bool namesHavePcForms(std::string_view rest) {
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    if (!HasPcForm(rest.substr(0, slash))) return false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

std::string HostForm(std::string_view hostPath) {
  std::string shown;
  shown.reserve(hostPath.size());
  while (!hostPath.empty()) {
    const Utf8Char next = DecodeUtf8(hostPath);
    // A byte that begins no valid character counts as one byte long, so the loop moves on and
    // decoding starts afresh at the next byte.
    const size_t length = next.Length == 0 ? 1 : next.Length;
    if (next.Length == 0 || isControl(next.CodePoint)) shown += kUnshown;
    else shown += hostPath.substr(0, length);
    hostPath.remove_prefix(length);
  }
  return shown;
}

bool IsHostForm(std::string_view shown) { return !shown.empty() && shown.front() == '/'; }

std::string PcText(std::string_view shown) { return IsHostForm(shown) ? PcTextOf(shown) : std::string(shown); }

std::string ShownPath(const std::string& hostPath) {
  const std::string absolute = AbsoluteHostPath(hostPath);
  std::string rest;
  if (!DriveHolding(absolute, rest) || !namesHavePcForms(rest)) return HostForm(absolute);
  return HostToDos(absolute);
}

std::string ShownPathIn(const std::string& shownDir, const std::string& hostDir, std::string_view name) {
  if (IsHostForm(shownDir) || !HasPcForm(name)) return HostForm(HostPathIn(hostDir, name));
  const std::string dosName = DosNameOf(name);
  // A drive's root already ends in a backslash: "C:\" and A.TXT give C:\A.TXT, while C:\TOOLS
  // needs one put between.
  return !shownDir.empty() && shownDir.back() == '\\' ? shownDir + dosName : shownDir + "\\" + dosName;
}
