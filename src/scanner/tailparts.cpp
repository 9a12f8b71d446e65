/*
 * Turns setup fields into pieces of text that callers join into a command tail. Nothing is kept
 * between calls, but the drive pieces also depend on the shared DriveList and DriveCount.
 */
#include "scanner/tailparts.h"

#include "setup/state.h"

namespace {

constexpr size_t kExtensionLength = 3;
constexpr size_t kDriveTargetLength = 3;  // «C: »

}  // namespace

void AppendCapped(std::string& text, std::string_view more) {
  // Keeps the subtraction below from wrapping on a text already over the limit. At 250 characters,
  // five more still fit.
  if (text.size() >= kMaxTailLength) return;
  text.append(more.substr(0, kMaxTailLength - text.size()));
}

std::string OverlaySwitch(const PascalString<9>& extensions) {
  const std::string_view list = CommandFieldText(extensions);
  std::string text = "/E ";
  // "COMEXEDL" gives "/E COM EXE ": at position 6 only two characters are left, so the loop stops.
  for (size_t at = 0; at + kExtensionLength <= list.size(); at += kExtensionLength) {
    text.append(list.substr(at, kExtensionLength));
    text.push_back(' ');
  }
  return text;
}

std::vector<std::string> SelectedDriveEntries(const uint8_t (&drives)[kDriveSlots]) {
  std::vector<std::string> entries;
  // Slot i stands for DriveList[i], so both bounds are needed; a slot counts only when it is
  // exactly 1.
  for (int i = 0; i < DriveCount && i < kDriveSlots; ++i)
    if (drives[i] == 1) entries.push_back(DriveList[i]);
  return entries;
}

std::string DriveTargetText(const uint8_t (&drives)[kDriveSlots]) {
  std::string text;
  for (const std::string& entry : SelectedDriveEntries(drives)) text.append(entry.substr(0, kDriveTargetLength));
  return text;
}

std::string LanguageSwitch(uint8_t language) {
  if (language == kFrench) return "/FR";
  if (language == kSpanish) return "/SP";
  return {};
}

std::string MemoryScanSwitch(const SetupRecord& setup) {
  // When both flags are set, /NOMEM wins.
  if (setup.MemoryScanNone) return "/NOMEM";
  if (setup.MemoryScanHimem) return "/CHKHI";
  return {};
}

std::string PathOrDrivesTarget(uint8_t target, const PascalString<72>& path,
                               const uint8_t (&drives)[kDriveSlots]) {
  switch (target) {
    case kTargetCurrentDir: return ".\\ ";
    case kTargetPath: return TailWord(CommandFieldText(path)) + " ";
    case kTargetDrives: return DriveTargetText(drives);
    default: return {};
  }
}
