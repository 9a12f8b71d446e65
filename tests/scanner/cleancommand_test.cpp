/*
 * Pins the exact argument tail that BuildCleanCommand makes from the global CurrentSetup and
 * NoWriteMode. One test walks a table of setup changes and wanted texts, putting the defaults back
 * before each row so that no row sees the changes of the one before. The other test selects 26
 * drives to fix the length of the longest drive list.
 */
#include "scanner/cleancommand.h"

#include <gtest/gtest.h>

#include "support/scanner_setup.h"

namespace {

struct CleanCase {
  const char* name;
  void (*setup)(SetupRecord&);
  bool noWrite;
  const char* want;
};

const CleanCase kCases[] = {
    {"current directory, generic", [](SetupRecord&) {}, false, ".\\ /GENERIC/REPORT C:\\TOOLS\\VIRCLEAN.RPT"},
    {"path, named virus, data files",
     [](SetupRecord& r) {
       r.CleanTarget = 1;
       SetFieldText(r.CleanPath, "C:\\DOS");
       SetFieldText(r.VirusName, "Xyz");
       r.CleanDataFiles = 1;
     },
     false, "C:\\DOS [Xyz] /A/REPORT C:\\TOOLS\\VIRCLEAN.RPT"},
    {"small letters are a name", [](SetupRecord& r) { SetFieldText(r.VirusName, "generic"); }, true, ".\\ [generic] "},
    {"empty name", [](SetupRecord& r) { SetFieldText(r.VirusName, ""); }, true, ".\\ [] "},
    {"no drive selected starts with the virus part",
     [](SetupRecord& r) {
       r.CleanTarget = 2;
       // Index 2 is C:, which the defaults select: the "drives" row below sets only B: and still
       // gets C: as well.
       r.CleanDrives[2] = 0;
     },
     true, "/GENERIC"},
    {"drives", [](SetupRecord& r) { r.CleanTarget = 2, r.CleanDrives[1] = 1; }, true, "B: C: /GENERIC"},
    {"memory from a setup file", [](SetupRecord& r) { r.CleanTarget = 3; }, true, "NUL /GENERIC"},
    {"every switch in order",
     [](SetupRecord& r) {
       r.CleanDataFiles = 1;
       r.CleanOverlays = 1;
       r.CleanBootSector = 1;
       r.CleanMultipleFloppies = 1;
       r.CleanLanguage = 2;
     },
     false, ".\\ /GENERIC/A/E OVL OVR OV1 /MAINT/MANY/SP/REPORT C:\\TOOLS\\VIRCLEAN.RPT"},
};

using CleanCommand = ScannerSetup;

TEST_F(CleanCommand, FollowsTheTable) {
  for (const CleanCase& c : kCases) {
    SetDefaultSetup();
    c.setup(CurrentSetup);
    NoWriteMode = c.noWrite;
    EXPECT_EQ(BuildCleanCommand(), c.want) << c.name;
  }
}

TEST_F(CleanCommand, TwentySixDrivesMakeSeventyEightCharacters) {
  DriveCount = 26;
  for (int i = 0; i < 26; ++i) {
    // The list entry carries a label, "A: (HD)", but only the letter and colon may reach the
    // command.
    DriveList[i] = std::string(1, static_cast<char>('A' + i)) + ": (HD)";
    CurrentSetup.CleanDrives[i] = 1;
  }
  CurrentSetup.CleanTarget = 2;
  const std::string tail = BuildCleanCommand();
  // Each drive takes three characters, "A: " to "Z: ", so 26 of them fill 0 to 77 and the virus
  // part starts at 78.
  EXPECT_EQ(tail.find("/GENERIC"), 78u);
  EXPECT_EQ(tail.substr(75, 3), "Z: ");
  EXPECT_LE(tail.size(), 255u);
}

}  // namespace
