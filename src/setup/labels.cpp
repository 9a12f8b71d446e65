/*
 * Turns setup options into menu text and steps them to their next value. One table ties each
 * option to a prefix, a kind and the record byte that holds it; OptionItemText and CycleOption
 * both look up the row and branch on its kind, so what is shown and what is changed come from the
 * same byte. Labels are padded to a common width within their kind. Values outside the known range
 * are displayed as a question mark and cycle back to 0.
 */
#include "setup/labels.h"

#include <array>

namespace {

// The kind decides both how a value is shown and how it steps; a new kind needs a case in both
// switches.
enum class LabelKind { OnOff, MemoryScan, CheckCodes, Target, Language, VirusName };

struct OptionRule {
  SetupOption Option;
  LabelKind Kind;
  const char* Prefix;
  // A pointer to member, so one row serves whichever record the caller passes.
  uint8_t SetupRecord::*Field;  // unused by the memory scan type and the virus name
};

// Rows are found by their option, not by position, so their order is free. A null field is allowed
// only for kinds whose cases work on the whole record.
constexpr OptionRule kRules[] = {
    {SetupOption::ScanDataFiles, LabelKind::OnOff, "Scan ~Data files        ", &SetupRecord::ScanDataFiles},
    {SetupOption::MemoryScanType, LabelKind::MemoryScan, "~Memory scan type:   ", nullptr},
    {SetupOption::CheckCodes, LabelKind::CheckCodes, "~Check codes          ", &SetupRecord::CheckCodes},
    {SetupOption::ScanOverlays, LabelKind::OnOff, "Scan ~overlay files     ", &SetupRecord::ScanOverlays},
    {SetupOption::RemoveInfected, LabelKind::OnOff, "~Remove infected files  ", &SetupRecord::RemoveInfected},
    {SetupOption::CompleteMemoryScan, LabelKind::OnOff, "Complete ~memory scan   ",
     &SetupRecord::CompleteMemoryScan},
    {SetupOption::ScanInsideLzexe, LabelKind::OnOff, "Scan inside ~LZEXE's    ", &SetupRecord::ScanInsideLzexe},
    {SetupOption::ScanInsidePklite, LabelKind::OnOff, "Scan inside ~PKLite's   ", &SetupRecord::ScanInsidePklite},
    {SetupOption::ScanSubdirectories, LabelKind::OnOff, "Scan s~ubdirectories    ",
     &SetupRecord::ScanSubdirectories},
    {SetupOption::AutorunClean, LabelKind::OnOff, "~Autorun Clean          ", &SetupRecord::AutorunClean},
    {SetupOption::UseExternalScanFile, LabelKind::OnOff, "Use ~external scanfile  ",
     &SetupRecord::UseExternalScanFile},
    {SetupOption::ScanBootSector, LabelKind::OnOff, "Scan ~bad boot sector   ", &SetupRecord::ScanBootSector},
    {SetupOption::ScanMultipleFloppies, LabelKind::OnOff, "Scan multiple ~floppies ",
     &SetupRecord::ScanMultipleFloppies},
    {SetupOption::SkipFilenameDisplay, LabelKind::OnOff, "~Skip filename display  ",
     &SetupRecord::SkipFilenameDisplay},
    {SetupOption::BeepOnVirus, LabelKind::OnOff, "~Beep when virus found  ", &SetupRecord::BeepOnVirus},
    {SetupOption::CleanDataFiles, LabelKind::OnOff, "Clean ~data files        ", &SetupRecord::CleanDataFiles},
    {SetupOption::CleanOverlays, LabelKind::OnOff, "Clean ~overlay's         ", &SetupRecord::CleanOverlays},
    {SetupOption::CleanBootSector, LabelKind::OnOff, "Clean ~bad boot sector   ", &SetupRecord::CleanBootSector},
    {SetupOption::CleanMultipleFloppies, LabelKind::OnOff, "Clean ~multiple floppies ",
     &SetupRecord::CleanMultipleFloppies},
    {SetupOption::UseExternalRdFile, LabelKind::OnOff, "~Uses ext. RD file    ", &SetupRecord::UseExternalRdFile},
    {SetupOption::ScanTarget, LabelKind::Target, "~Scan:  ", &SetupRecord::ScanTarget},
    {SetupOption::CleanTarget, LabelKind::Target, "~Clean:  ", &SetupRecord::CleanTarget},
    {SetupOption::ScanLanguage, LabelKind::Language, "", &SetupRecord::ScanLanguage},
    {SetupOption::CleanLanguage, LabelKind::Language, "", &SetupRecord::CleanLanguage},
    {SetupOption::VirusName, LabelKind::VirusName, "~Virus name              ", nullptr},
};

const OptionRule& ruleFor(SetupOption option) {
  for (const OptionRule& rule : kRules)
    if (rule.Option == option) return rule;
  return kRules[0];  // every option has a row; not reached
}

// A value a damaged setup file may hold but no menu sets: a "?" in the
// label's width.
std::string unknownLabel(size_t width) { return std::string(width - 1, ' ') + '?'; }

// The entries of a table must have equal widths, as the first one sets the width of the unknown
// label. A target value of 7 gives 14 blanks and a question mark, as wide as "    Current dir".
template <size_t N>
std::string labelFrom(const std::array<const char*, N>& labels, uint8_t value) {
  if (value < N) return labels[value];
  return unknownLabel(std::string(labels[0]).size());
}

// Stored values index these tables directly, so the order must follow the enums in setup.h.
constexpr std::array<const char*, 3> kCheckCodesLabels{" None", "   AV", "RD/AV"};
constexpr std::array<const char*, 4> kTargetLabels{"    Current dir", "  Selected path", "Selected drives",
                                                   "    Memory only"};
// Whole item texts, which is why the language rows have an empty prefix.
constexpr std::array<const char*, 3> kLanguageItems{"~Message Language:  English", "~Message Language:   French",
                                                    "~Message Language:  Spanish"};

constexpr size_t kVirusNameItemWidth = 26;  // prefix characters plus the name, without the brackets

// The name in brackets keeps the item's width for every name length.
std::string virusNameItemText(const SetupRecord& setup) {
  // At most ten characters come back whatever the length byte says, so the subtraction below
  // cannot go under 16, and the 11 characters of "~Virus name" are kept.
  const std::string_view name = FieldText(setup.VirusName);
  const std::string_view prefix = ruleFor(SetupOption::VirusName).Prefix;
  // A longer name takes blanks from the end of the prefix: "GENERIC" has 7 characters, so 19 of
  // the prefix stay and the item is 28 long with its brackets.
  return std::string(prefix.substr(0, kVirusNameItemWidth - name.size())) + "[" + std::string(name) + "]";
}

// The sum is an int, so 255 does not wrap before the comparison. With a count of 3, 1 goes to 2,
// while 2 and anything above it go to 0.
uint8_t nextInCycle(uint8_t value, uint8_t count) { return value + 1 < count ? value + 1 : 0; }

// Two flags hold three states: both clear is normal. The cycle runs normal, himem, none and back
// to normal. None is tested first, as in MemoryScanLabel, so a record with both flags set steps
// from the state it shows.
void cycleMemoryScan(SetupRecord& setup) {
  if (setup.MemoryScanNone) {
    setup.MemoryScanNone = 0;
    // Needed when both flags were set; otherwise the step would land on himem instead of normal.
    setup.MemoryScanHimem = 0;
  } else if (setup.MemoryScanHimem) {
    setup.MemoryScanNone = 1;
    setup.MemoryScanHimem = 0;
  } else {
    setup.MemoryScanHimem = 1;
  }
}

}  // namespace

// Exactly 1 counts as on: a stored 2 reads "Off", and CycleOption follows the same rule.
std::string OnOffLabel(uint8_t flag) { return flag == 1 ? " On" : "Off"; }

std::string MemoryScanLabel(const SetupRecord& setup) {
  if (setup.MemoryScanNone) return "  None";
  return setup.MemoryScanHimem ? " Himem" : "Normal";
}

std::string CheckCodesLabel(uint8_t value) { return labelFrom(kCheckCodesLabels, value); }
std::string TargetLabel(uint8_t value) { return labelFrom(kTargetLabels, value); }

std::string OptionItemText(SetupOption option, const SetupRecord& setup) {
  const OptionRule& rule = ruleFor(option);
  switch (rule.Kind) {
    case LabelKind::OnOff: return rule.Prefix + OnOffLabel(setup.*rule.Field);
    case LabelKind::MemoryScan: return rule.Prefix + MemoryScanLabel(setup);
    case LabelKind::CheckCodes: return rule.Prefix + CheckCodesLabel(setup.*rule.Field);
    case LabelKind::Target: return rule.Prefix + TargetLabel(setup.*rule.Field);
    case LabelKind::Language: {
      const uint8_t value = setup.*rule.Field;
      // Checked here and not through labelFrom, which would pad to the width of the whole item and
      // lose the words before the value.
      return value < kLanguageItems.size() ? kLanguageItems[value]
                                           : std::string("~Message Language:") + unknownLabel(std::string_view("  English").size());
    }
    case LabelKind::VirusName: return virusNameItemText(setup);
  }
  return {};
}

void CycleOption(SetupOption option, SetupRecord& setup) {
  const OptionRule& rule = ruleFor(option);
  switch (rule.Kind) {
    // Any value but 1 shows "Off", so it steps to on.
    case LabelKind::OnOff: setup.*rule.Field = setup.*rule.Field == 1 ? 0 : 1; break;
    case LabelKind::MemoryScan: cycleMemoryScan(setup); break;
    // The counts here and for the language must match the sizes of their label tables: too large a
    // count would step onto a value shown as a question mark.
    case LabelKind::CheckCodes: setup.*rule.Field = nextInCycle(setup.*rule.Field, 3); break;
    case LabelKind::Language: setup.*rule.Field = nextInCycle(setup.*rule.Field, 3); break;
    case LabelKind::Target: {
      // The clean target is never cycled into memory only, but a stored 3 still steps on to 0.
      const uint8_t count = option == SetupOption::ScanTarget ? 4 : 3;
      setup.*rule.Field = nextInCycle(setup.*rule.Field, count);
      break;
    }
    case LabelKind::VirusName: break;
  }
}
