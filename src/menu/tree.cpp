#include "menu/tree.h"

#include <string>

#include "dos/find.h"
#include "dos/pathsearch.h"
#include "screen/colours.h"
#include "screen/status.h"
#include "screen/video.h"
#include "setup/labels.h"
#include "setup/setup.h"
#include "setup/state.h"

MenuTopic DesktopTopic;
MenuTopic ScanTopic;
MenuTopic CleanTopic;
MenuTopic MiscTopic;
MenuTopic AvRdTopic;
MenuTopic ScanOptionsTopic;
MenuTopic ScanOutputTopic;
MenuTopic ScanTargetTopic;
MenuTopic CleanOptionsTopic;
MenuTopic CleanOutputTopic;
MenuTopic CleanTargetTopic;

int CurrentMenu = 1;

namespace {

struct BarEntry {
  int FirstColumn;
  int Length;
  MenuTopic* Topic;
};

const BarEntry kMenuBar[kMenuBarEntries] = {
    {2, 7, &DesktopTopic}, {13, 5, &ScanTopic}, {21, 6, &CleanTopic}, {30, 7, &MiscTopic}};

constexpr char kMenuBarText[] = "Desktop    Scan    Clean    Misc";
constexpr int kMenuBarRow = 1;
constexpr uint8_t kMenuTopRow = 2;

void add(MenuTopic& topic, std::string_view text, bool active, uint16_t code, MenuTopic* subTopic = nullptr) {
  MenuAddPick(topic, text, active, 0, code, subTopic);
}

void separator(MenuTopic& topic) { add(topic, "-", false, 0); }

void addOption(MenuTopic& topic, SetupOption option, uint16_t code, bool active = true) {
  add(topic, OptionItemText(option), active, code);
}

// A stored language outside the three is taken as English.
void correctLanguage(uint8_t& language) {
  if (language > kSpanish) language = kEnglish;
}

void buildDesktop() {
  MenuInitTopic(DesktopTopic, "", 0, 0);
  add(DesktopTopic, "~Save Setup       >", !NoWriteMode, 11);
  add(DesktopTopic, "~Load Setup       >", false, 12);
  separator(DesktopTopic);
  add(DesktopTopic, "Shell to ~DOS      ", true, 13);
  separator(DesktopTopic);
  add(DesktopTopic, "~Quit Zorvalink    ", true, 14);
  RefreshLoadSetupPick();
}

void buildScan() {
  MenuInitTopic(ScanTopic, "", 0, 0);
  add(ScanTopic, "~Scan", !ScanProgram.empty(), 21);
  add(ScanTopic, "~NetScan", !NetScanProgram.empty(), 22);
  separator(ScanTopic);
  add(ScanTopic, "~AV/RD functions    >", true, 23, &AvRdTopic);
  separator(ScanTopic);
  add(ScanTopic, "Set ~Options        >", true, 24, &ScanOptionsTopic);
  add(ScanTopic, "O~utput options     >", true, 25, &ScanOutputTopic);
  add(ScanTopic, "Overlay ~extensions >", false, 26);
  add(ScanTopic, "Scan ~Path/Drives   >", true, 27, &ScanTargetTopic);
  RefreshScanOverlayPick();
}

void buildScanOptions() {
  MenuInitTopic(ScanOptionsTopic, "", 0, 0);
  addOption(ScanOptionsTopic, SetupOption::ScanDataFiles, 61);
  addOption(ScanOptionsTopic, SetupOption::MemoryScanType, 62);
  addOption(ScanOptionsTopic, SetupOption::CheckCodes, 63);
  addOption(ScanOptionsTopic, SetupOption::ScanOverlays, 64);
  addOption(ScanOptionsTopic, SetupOption::RemoveInfected, 65);
  addOption(ScanOptionsTopic, SetupOption::CompleteMemoryScan, 66);
  addOption(ScanOptionsTopic, SetupOption::ScanInsideLzexe, 67);
  addOption(ScanOptionsTopic, SetupOption::ScanInsidePklite, 68);
  addOption(ScanOptionsTopic, SetupOption::ScanSubdirectories, 69);
  addOption(ScanOptionsTopic, SetupOption::AutorunClean, 70, !NoWriteMode);
  separator(ScanOptionsTopic);
  addOption(ScanOptionsTopic, SetupOption::UseExternalScanFile, 71, FileExists(WorkDir + "ZORVALIN.DAT"));
  addOption(ScanOptionsTopic, SetupOption::ScanBootSector, 72);
  addOption(ScanOptionsTopic, SetupOption::ScanMultipleFloppies, 73);
}

void buildScanOutput() {
  MenuInitTopic(ScanOutputTopic, "", 0, 0);
  correctLanguage(CurrentSetup.ScanLanguage);
  addOption(ScanOutputTopic, SetupOption::ScanLanguage, 76);
  addOption(ScanOutputTopic, SetupOption::SkipFilenameDisplay, 77);
  addOption(ScanOutputTopic, SetupOption::BeepOnVirus, 78);
}

void buildClean() {
  MenuInitTopic(CleanTopic, "", 0, 0);
  add(CleanTopic, "~Clean                ", !CleanProgram.empty(), 31);
  separator(CleanTopic);
  add(CleanTopic, "~Set options         >", true, 32, &CleanOptionsTopic);
  add(CleanTopic, "~Output options      >", true, 33, &CleanOutputTopic);
  add(CleanTopic, "Overlay ~extensions  >", false, 34);
  add(CleanTopic, "Clean ~path/Drive    >", true, 35, &CleanTargetTopic);
  RefreshCleanOverlayPick();
}

void buildCleanOptions() {
  MenuInitTopic(CleanOptionsTopic, "", 0, 0);
  addOption(CleanOptionsTopic, SetupOption::CleanDataFiles, 81);
  addOption(CleanOptionsTopic, SetupOption::CleanOverlays, 82);
  addOption(CleanOptionsTopic, SetupOption::CleanBootSector, 83);
  addOption(CleanOptionsTopic, SetupOption::CleanMultipleFloppies, 84);
  addOption(CleanOptionsTopic, SetupOption::VirusName, 85);
}

void buildCleanOutput() {
  MenuInitTopic(CleanOutputTopic, "", 0, 0);
  correctLanguage(CurrentSetup.CleanLanguage);
  addOption(CleanOutputTopic, SetupOption::CleanLanguage, 88);
}

void buildMisc() {
  MenuInitTopic(MiscTopic, "", 0, 0);
  add(MiscTopic, "~Display Virus Info ", VirusListFound, 41);
  add(MiscTopic, "Last ~Scan results  ", false, 42);
  add(MiscTopic, "Last ~Clean results ", false, 43);
  separator(MiscTopic);
  add(MiscTopic, "Run ~VSumX          ", !VsumProgram.empty(), 44);
  separator(MiscTopic);
  add(MiscTopic, "~About Zorvalink    ", true, 45);
  ShowScanReportPick(!NoWriteMode && ScanReportExists);
  ShowCleanReportPick(!NoWriteMode && CleanReportExists);
}

void buildAvRd() {
  MenuInitTopic(AvRdTopic, "", 0, 0);
  add(AvRdTopic, "Add ~AV to files        ", true, 91);
  add(AvRdTopic, "Remove A~V from files   ", true, 92);
  separator(AvRdTopic);
  add(AvRdTopic, "Add ~RD/AV to files     ", true, 94);
  add(AvRdTopic, "Remove R~D/AV from files", true, 95);
  separator(AvRdTopic);
  add(AvRdTopic, "Search ~files w/o RD/AV ", true, 93);
  separator(AvRdTopic);
  addOption(AvRdTopic, SetupOption::UseExternalRdFile, 96);
  add(AvRdTopic, "~External RD file name  >", false, 97);
  RefreshExternalRdPicks();
}

void buildScanTarget() {
  MenuInitTopic(ScanTargetTopic, "", 0, 0);
  addOption(ScanTargetTopic, SetupOption::ScanTarget, 101);
  add(ScanTargetTopic, "~Path to scan         >", false, 102);
  add(ScanTargetTopic, "~Drives to scan       >", false, 103);
  RefreshScanTargetPicks();
}

void buildCleanTarget() {
  MenuInitTopic(CleanTargetTopic, "", 0, 0);
  addOption(CleanTargetTopic, SetupOption::CleanTarget, 111);
  add(CleanTargetTopic, "~Path to Clean         >", false, 112);
  add(CleanTargetTopic, "~Drives to Clean       >", false, 113);
  RefreshCleanTargetPicks();
}

// A name and a blank either side.
Rect barSpan(const BarEntry& entry) {
  return Rect{entry.FirstColumn - 1, kMenuBarRow, entry.FirstColumn + entry.Length, kMenuBarRow};
}

void highlightMenuBar() {
  SetAreaColour(Rect{1, kMenuBarRow, kScreenCols, kMenuBarRow}, Colour(MenuFore), Colour(MenuBack));
  SetAreaColour(barSpan(kMenuBar[CurrentMenu - 1]), Colour(MenuHotFore), Colour(SelectBack));
}

}  // namespace

void RefreshLoadSetupPick() {
  MenuChangePick(DesktopTopic, 2, "~Load Setup       >", FileExists(WorkDir + "*.DTP"), 0, 12, nullptr);
}

void RefreshScanOverlayPick() {
  MenuChangePick(ScanTopic, 8, "Overlay ~extensions >", CurrentSetup.ScanOverlays == 1, 0, 26, nullptr);
}

void RefreshCleanOverlayPick() {
  MenuChangePick(CleanTopic, 5, "Overlay ~extensions  >", CurrentSetup.CleanOverlays == 1, 0, 34, nullptr);
}

void RefreshScanTargetPicks() {
  MenuChangePickText(ScanTargetTopic, 1, OptionItemText(SetupOption::ScanTarget));
  MenuChangePick(ScanTargetTopic, 2, "~Path to scan         >", CurrentSetup.ScanTarget == kTargetPath, 0, 102, nullptr);
  MenuChangePick(ScanTargetTopic, 3, "~Drives to scan       >", CurrentSetup.ScanTarget == kTargetDrives, 0, 103,
                 nullptr);
}

void RefreshCleanTargetPicks() {
  MenuChangePickText(CleanTargetTopic, 1, OptionItemText(SetupOption::CleanTarget));
  MenuChangePick(CleanTargetTopic, 2, "~Path to Clean         >", CurrentSetup.CleanTarget == kTargetPath, 0, 112,
                 nullptr);
  MenuChangePick(CleanTargetTopic, 3, "~Drives to Clean       >", CurrentSetup.CleanTarget == kTargetDrives, 0, 113,
                 nullptr);
}

void RefreshExternalRdPicks() {
  MenuChangePickText(AvRdTopic, 9, OptionItemText(SetupOption::UseExternalRdFile));
  MenuChangePick(AvRdTopic, 10, "~External RD file name  >", CurrentSetup.UseExternalRdFile != 0, 0, 97, nullptr);
}

void ShowScanReportPick(bool active) { MenuChangePick(MiscTopic, 2, "Last ~Scan results  ", active, 0, 42, nullptr); }

void ShowCleanReportPick(bool active) {
  MenuChangePick(MiscTopic, 3, "Last ~Clean results ", active, 0, 43, nullptr);
}

void BuildMenuTree(MenuDespatcher despatcher, MenuKeyHook keyHook) {
  buildDesktop();
  buildScan();
  buildScanOptions();
  buildScanOutput();
  buildClean();
  buildCleanOptions();
  buildCleanOutput();
  buildMisc();
  buildAvRd();
  buildScanTarget();
  buildCleanTarget();
  MenuSetDespatcher(despatcher);
  MenuSettings.TopY = kMenuTopRow;
  MenuSettings.LeftMark = ' ';
  MenuSettings.RightMark = ' ';
  MenuSettings.KeyHook = keyHook;
  MenuSettings.EscEndsRun = true;
  MenuSettings.TopLevelHint = kMainMenuHint;
  MenuSettings.SubLevelHint = kSubMenuHint;
}

void RunMenuBar() {
  CurrentMenu = 1;
  WriteAt(2, kMenuBarRow, Colour(MenuFore), Colour(MenuBack), kMenuBarText);
  while (!ExitRequested) {
    highlightMenuBar();
    const BarEntry& entry = kMenuBar[CurrentMenu - 1];
    MenuSettings.TopX = static_cast<uint8_t>(entry.FirstColumn - 1);
    MenuRun(*entry.Topic);
  }
}

int MenuBarEntryAt(int col, int row) {
  for (int n = 1; n <= kMenuBarEntries; ++n) {
    const Rect span = barSpan(kMenuBar[n - 1]);
    if (row == span.Row1 && col >= span.Col1 && col <= span.Col2) return n;
  }
  return 0;
}

void ResetMenuTree() {
  for (MenuTopic* topic : {&DesktopTopic, &ScanTopic, &CleanTopic, &MiscTopic, &AvRdTopic, &ScanOptionsTopic,
                           &ScanOutputTopic, &ScanTargetTopic, &CleanOptionsTopic, &CleanOutputTopic, &CleanTargetTopic})
    *topic = MenuTopic{};
  CurrentMenu = 1;
}
