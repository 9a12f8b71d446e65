/*
 * Checks how setup values turn into menu item texts and how picking an item moves its value on.
 * Each table case starts from a fresh default record, changes it through a small function and
 * compares the outcome, so cases do not depend on each other. Values that a menu pick cannot
 * produce are included because a setup file can hold them: they must show as something harmless
 * and step back into the normal cycle.
 */
#include "setup/labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SetupRecord defaults() {
  // Zeroed first because SetDefaultSetup leaves the bytes after each string as they were.
  SetupRecord r{};
  SetDefaultSetup(r);
  return r;
}

struct ItemCase {
  const char* name;
  SetupOption option;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  void (*change)(SetupRecord&);
  const char* want;
};

// Values are padded on the left so that they end in the same column for a given item. A flag is on
// at exactly 1, so 2 shows Off. The memory type comes from two flags: None wins over Himem, and
// with neither set it is Normal. A number outside its list shows as a question mark.
const ItemCase kItemCases[] = {
    {"data files off", SetupOption::ScanDataFiles, [](SetupRecord&) {}, "Scan ~Data files        Off"},
    {"flag 2 shows off", SetupOption::ScanDataFiles, [](SetupRecord& r) { r.ScanDataFiles = 2; },
     "Scan ~Data files        Off"},
    {"memory himem", SetupOption::MemoryScanType, [](SetupRecord&) {}, "~Memory scan type:    Himem"},
    {"memory none beats himem", SetupOption::MemoryScanType, [](SetupRecord& r) { r.MemoryScanNone = 1; },
     "~Memory scan type:     None"},
    {"memory normal", SetupOption::MemoryScanType, [](SetupRecord& r) { r.MemoryScanHimem = 0; },
     "~Memory scan type:   Normal"},
    {"check codes none", SetupOption::CheckCodes, [](SetupRecord&) {}, "~Check codes           None"},
    {"check codes rd/av", SetupOption::CheckCodes, [](SetupRecord& r) { r.CheckCodes = 2; },
     "~Check codes          RD/AV"},
    {"check codes out of range", SetupOption::CheckCodes, [](SetupRecord& r) { r.CheckCodes = 9; },
     "~Check codes              ?"},
    {"subdirectories on", SetupOption::ScanSubdirectories, [](SetupRecord&) {}, "Scan s~ubdirectories     On"},
    {"lzexe on", SetupOption::ScanInsideLzexe, [](SetupRecord&) {}, "Scan inside ~LZEXE's     On"},
    {"pklite on", SetupOption::ScanInsidePklite, [](SetupRecord&) {}, "Scan inside ~PKLite's    On"},
    {"clean overlays", SetupOption::CleanOverlays, [](SetupRecord&) {}, "Clean ~overlay's         Off"},
    {"ext rd file", SetupOption::UseExternalRdFile, [](SetupRecord& r) { r.UseExternalRdFile = 1; },
     "~Uses ext. RD file     On"},
    {"scan target drives", SetupOption::ScanTarget, [](SetupRecord&) {}, "~Scan:  Selected drives"},
    {"clean target current", SetupOption::CleanTarget, [](SetupRecord&) {}, "~Clean:      Current dir"},
    {"clean target memory from a file", SetupOption::CleanTarget, [](SetupRecord& r) { r.CleanTarget = 3; },
     "~Clean:      Memory only"},
    {"scan target out of range", SetupOption::ScanTarget, [](SetupRecord& r) { r.ScanTarget = 4; },
     "~Scan:                ?"},
    {"language english", SetupOption::ScanLanguage, [](SetupRecord&) {}, "~Message Language:  English"},
    {"language french", SetupOption::CleanLanguage, [](SetupRecord& r) { r.CleanLanguage = 1; },
     "~Message Language:   French"},
    {"language spanish", SetupOption::ScanLanguage, [](SetupRecord& r) { r.ScanLanguage = 2; },
     "~Message Language:  Spanish"},
    {"language out of range", SetupOption::ScanLanguage, [](SetupRecord& r) { r.ScanLanguage = 7; },
     "~Message Language:        ?"},
    {"virus name default", SetupOption::VirusName, [](SetupRecord&) {}, "~Virus name        [GENERIC]"},
    {"virus name empty", SetupOption::VirusName, [](SetupRecord& r) { SetFieldText(r.VirusName, ""); },
     "~Virus name              []"},
    {"virus name of ten", SetupOption::VirusName, [](SetupRecord& r) { SetFieldText(r.VirusName, "ABCDEFGHIJ"); },
     "~Virus name     [ABCDEFGHIJ]"},
    {"virus name with overlong length byte", SetupOption::VirusName,
     [](SetupRecord& r) {
       // Fills all ten places first, then overstates the length. The item must show the ten
       // letters the field can hold, not 200 characters.
       SetFieldText(r.VirusName, "ABCDEFGHIJ");
       r.VirusName.Length = 200;
     },
     "~Virus name     [ABCDEFGHIJ]"},
};

// The prefix and the label are compared as one string, so a change in the padding fails as well as
// a wrong word.
TEST(OptionItemText, PrefixAndLabel) {
  for (const ItemCase& c : kItemCases) {
    SetupRecord r = defaults();
    c.change(r);
    EXPECT_EQ(OptionItemText(c.option, r), c.want) << c.name;
  }
}

TEST(OptionItemText, VirusNameItemKeepsItsWidthForEveryLength) {
  SetupRecord r = defaults();
  const std::string name = "ABCDEFGHIJ";
  // Starts at 1 because the empty name is the exception: 11 characters, 14 blanks and "[]" make
  // 27. One letter also gets 14 blanks and makes 28, and GENERIC gets 8 and makes 28 again.
  for (size_t length = 1; length <= name.size(); ++length) {
    SetFieldText(r.VirusName, name.substr(0, length));
    const std::string item = OptionItemText(SetupOption::VirusName, r);
    EXPECT_EQ(item.size(), 28u) << "length " << length;
    // The last length + 2 characters are the name in its brackets, so nothing follows the closing
    // one.
    EXPECT_EQ(item.substr(item.size() - length - 2), "[" + name.substr(0, length) + "]");
  }
}

TEST(OptionLabels, FixedWidths) {
  EXPECT_EQ(OnOffLabel(1), " On");
  EXPECT_EQ(OnOffLabel(0), "Off");
  EXPECT_EQ(OnOffLabel(255), "Off");
  // Runs past the values the menus cycle through, 0 to 2 for check codes and 0 to 3 for targets,
  // so the question mark is held to the same width.
  for (uint8_t v = 0; v < 6; ++v) {
    EXPECT_EQ(CheckCodesLabel(v).size(), 5u) << int(v);
    EXPECT_EQ(TargetLabel(v).size(), 15u) << int(v);
  }
}

// The start function sets the value to begin from, and the value function reads the field that the
// option is expected to change.
struct CycleCase {
  const char* name;
  SetupOption option;
  void (*start)(SetupRecord&);
  uint8_t (*value)(const SetupRecord&);
  std::vector<int> want;  // values after each pick
};

// The first wanted value is the one after the first pick, not the default. The scan target starts
// at 2, so it runs 3, 0, 1, 2. The clean target starts at 0 and leaves out 3, memory only, yet a 3
// from a file still steps to 0. A flag holding 7 shows as Off, so its first pick turns it on.
const CycleCase kCycleCases[] = {
    {"flag", SetupOption::ScanOverlays, [](SetupRecord&) {}, [](const SetupRecord& r) { return r.ScanOverlays; },
     {1, 0, 1}},
    {"stray flag value steps to on", SetupOption::BeepOnVirus, [](SetupRecord& r) { r.BeepOnVirus = 7; },
     [](const SetupRecord& r) { return r.BeepOnVirus; }, {1, 0}},
    {"check codes", SetupOption::CheckCodes, [](SetupRecord&) {}, [](const SetupRecord& r) { return r.CheckCodes; },
     {1, 2, 0}},
    {"scan target takes all four", SetupOption::ScanTarget, [](SetupRecord&) {},
     [](const SetupRecord& r) { return r.ScanTarget; }, {3, 0, 1, 2}},
    {"clean target skips memory", SetupOption::CleanTarget, [](SetupRecord&) {},
     [](const SetupRecord& r) { return r.CleanTarget; }, {1, 2, 0}},
    {"clean target 3 from a file goes to 0", SetupOption::CleanTarget, [](SetupRecord& r) { r.CleanTarget = 3; },
     [](const SetupRecord& r) { return r.CleanTarget; }, {0, 1}},
    {"language", SetupOption::CleanLanguage, [](SetupRecord&) {},
     [](const SetupRecord& r) { return r.CleanLanguage; }, {1, 2, 0}},
    {"language out of range", SetupOption::ScanLanguage, [](SetupRecord& r) { r.ScanLanguage = 7; },
     [](const SetupRecord& r) { return r.ScanLanguage; }, {0}},
};

TEST(CycleOption, StepsAlongEachCycle) {
  for (const CycleCase& c : kCycleCases) {
    SetupRecord r = defaults();
    c.start(r);
    for (size_t step = 0; step < c.want.size(); ++step) {
      // Picks build on one another in the same record, so one wrong step usually makes the later
      // ones fail too.
      CycleOption(c.option, r);
      EXPECT_EQ(c.value(r), c.want[step]) << c.name << ", pick " << step + 1;
    }
  }
}

TEST(CycleOption, MemoryScanTypePassesNoneAndNormalBackToHimem) {
  SetupRecord r = defaults();
  // The default is Himem, so three picks go once round. Labels are six wide, with blanks in front.
  const char* const want[] = {"  None", "Normal", " Himem"};
  for (const char* label : want) {
    CycleOption(SetupOption::MemoryScanType, r);
    EXPECT_EQ(MemoryScanLabel(r), label);
  }
  // The stored flags are checked too: a full round must clear the None flag and set Himem again,
  // as in the defaults.
  EXPECT_EQ(r.MemoryScanNone, 0);
  EXPECT_EQ(r.MemoryScanHimem, 1);
}

TEST(CycleOption, VirusNameIsNotCycled) {
  SetupRecord r = defaults();
  // The name is free text with no next value, so a pick through this function leaves it alone.
  CycleOption(SetupOption::VirusName, r);
  EXPECT_EQ(FieldText(r.VirusName), "GENERIC");
}

}  // namespace
