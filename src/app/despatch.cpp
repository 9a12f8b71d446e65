#include "app/despatch.h"

#include "app/setupdialogs.h"
#include "dialogs/about.h"
#include "dialogs/drives.h"
#include "dialogs/help.h"
#include "dialogs/helphooks.h"
#include "dialogs/inputdialogs.h"
#include "dialogs/viewer.h"
#include "menu/tree.h"
#include "scanner/avfunctions.h"
#include "scanner/dosshell.h"
#include "scanner/runs.h"
#include "screen/keyboard.h"
#include "setup/labels.h"
#include "setup/setup.h"
#include "setup/state.h"

// What a selected pick does, and what every key does before the menu engine
// sees it.

namespace {

// Picks below this code belong to the four drop-down menus, above it to
// submenus.
constexpr uint16_t kFirstSubmenuCode = 50;

// An option pick: where it stands, what it cycles, what it asks of the
// engine, and the dependent picks to bring in line.
struct OptionPick {
  uint16_t Code;
  MenuTopic* Topic;
  uint16_t Pick;
  SetupOption Option;
  uint8_t Action;
  void (*Dependants)();
};

const OptionPick kOptionPicks[] = {
    {61, &ScanOptionsTopic, 1, SetupOption::ScanDataFiles, ActRedrawPick, nullptr},
    {62, &ScanOptionsTopic, 2, SetupOption::MemoryScanType, ActRedrawPick, nullptr},
    {63, &ScanOptionsTopic, 3, SetupOption::CheckCodes, ActRedrawPick, nullptr},
    {64, &ScanOptionsTopic, 4, SetupOption::ScanOverlays, ActRedrawPick, RefreshScanOverlayPick},
    {65, &ScanOptionsTopic, 5, SetupOption::RemoveInfected, ActRedrawPick, nullptr},
    {66, &ScanOptionsTopic, 6, SetupOption::CompleteMemoryScan, ActRedrawPick, nullptr},
    {67, &ScanOptionsTopic, 7, SetupOption::ScanInsideLzexe, ActRedrawPick, nullptr},
    {68, &ScanOptionsTopic, 8, SetupOption::ScanInsidePklite, ActRedrawPick, nullptr},
    {69, &ScanOptionsTopic, 9, SetupOption::ScanSubdirectories, ActRedrawAll, nullptr},
    {70, &ScanOptionsTopic, 10, SetupOption::AutorunClean, ActRedrawPick, nullptr},
    {71, &ScanOptionsTopic, 12, SetupOption::UseExternalScanFile, ActRedrawPick, nullptr},
    {72, &ScanOptionsTopic, 13, SetupOption::ScanBootSector, ActRedrawPick, nullptr},
    {73, &ScanOptionsTopic, 14, SetupOption::ScanMultipleFloppies, ActRedrawPick, nullptr},
    {76, &ScanOutputTopic, 1, SetupOption::ScanLanguage, ActRedrawPick, nullptr},
    {77, &ScanOutputTopic, 2, SetupOption::SkipFilenameDisplay, ActRedrawPick, nullptr},
    {78, &ScanOutputTopic, 3, SetupOption::BeepOnVirus, ActRedrawPick, nullptr},
    {81, &CleanOptionsTopic, 1, SetupOption::CleanDataFiles, ActRedrawPick, nullptr},
    {82, &CleanOptionsTopic, 2, SetupOption::CleanOverlays, ActRedrawPick, RefreshCleanOverlayPick},
    {83, &CleanOptionsTopic, 3, SetupOption::CleanBootSector, ActRedrawPick, nullptr},
    {84, &CleanOptionsTopic, 4, SetupOption::CleanMultipleFloppies, ActRedrawPick, nullptr},
    {88, &CleanOutputTopic, 1, SetupOption::CleanLanguage, ActRedrawPick, nullptr},
    {96, &AvRdTopic, 9, SetupOption::UseExternalRdFile, ActRedrawAll, RefreshExternalRdPicks},
    {101, &ScanTargetTopic, 1, SetupOption::ScanTarget, ActRedrawAll, RefreshScanTargetPicks},
    {111, &CleanTargetTopic, 1, SetupOption::CleanTarget, ActRedrawAll, RefreshCleanTargetPicks},
};

// A pick that calls one operation and leaves the menu as it is.
struct OperationPick {
  uint16_t Code;
  void (*Operation)();
};

const OperationPick kOperationPicks[] = {
    {13, ShellToDos},          {21, RunScan},          {22, RunNetScan},
    {26, EditScanExtensions}, {31, RunClean},           {34, EditCleanExtensions}, {41, ViewVirusList},
    {42, ViewScanReport},    {43, ViewCleanReport},     {44, RunVirusInfo},     {45, ShowAbout},
    {91, AddAvCodes},        {92, RemoveAvCodes},       {93, SearchWithoutRdAv}, {94, AddRdAvCodes},
    {95, RemoveRdAvCodes},   {97, EditExternalRdFileName}, {102, EditScanPath}, {103, PickScanDrives},
    {112, EditCleanPath},    {113, PickCleanDrives},
};

bool cycleOption(uint16_t code, uint8_t& action) {
  for (const OptionPick& pick : kOptionPicks) {
    if (pick.Code != code) continue;
    CycleOption(pick.Option);
    MenuChangePickText(*pick.Topic, pick.Pick, OptionItemText(pick.Option));
    if (pick.Dependants) pick.Dependants();
    action = pick.Action;
    return true;
  }
  return false;
}

bool isLanguage(SetupOption option) {
  return option == SetupOption::ScanLanguage || option == SetupOption::CleanLanguage;
}

bool languageKnown(SetupOption option) {
  const uint8_t value = option == SetupOption::ScanLanguage ? CurrentSetup.ScanLanguage : CurrentSetup.CleanLanguage;
  return value <= kSpanish;
}

// Every pick that shows the setup, from the same rules that change them one
// at a time; a stray language value keeps the text its pick had.
void refreshMenusFromSetup() {
  for (const OptionPick& pick : kOptionPicks) {
    if (isLanguage(pick.Option) && !languageKnown(pick.Option)) continue;
    MenuChangePickText(*pick.Topic, pick.Pick, OptionItemText(pick.Option));
    if (pick.Dependants) pick.Dependants();
  }
  MenuChangePickText(CleanOptionsTopic, 5, OptionItemText(SetupOption::VirusName));
}

bool runOperation(uint16_t code) {
  for (const OperationPick& pick : kOperationPicks) {
    if (pick.Code != code) continue;
    pick.Operation();
    return true;
  }
  return false;
}

int wrapMenu(int menu) { return (menu + kMenuBarEntries - 1) % kMenuBarEntries + 1; }

// A click on a name in the menu bar closes the open menu for that one.
bool openClickedMenu() {
  const MousePosition at = LastMousePosition();
  const int entry = MenuBarEntryAt(at.Col, at.Row);
  if (entry == 0) return false;
  CurrentMenu = entry;
  MenuCloseAll();
  return true;
}

}  // namespace

void MainDespatcher(uint16_t& code, uint8_t& action) {
  if (cycleOption(code, action) || runOperation(code)) return;
  switch (code) {
    case 11:
      SaveSetupDialog();
      RefreshLoadSetupPick();
      action = ActRedrawAll;
      break;
    case 12:
      LoadSetupDialog();
      refreshMenusFromSetup();
      action = ActRedrawAll;
      break;
    case 14:
      ExitRequested = true;
      action = ActCloseLevel;
      break;
    case 85:
      // The name is shown again whether the dialog was accepted or not.
      EditVirusName();
      MenuChangePickText(CleanOptionsTopic, 5, OptionItemText(SetupOption::VirusName));
      action = ActRedrawPick;
      break;
    default: break;
  }
}

// The engine keeps the status line in step with the open menu's level.
void MainKeyHook(KeyCode& key, uint16_t code) {
  const bool dropDown = code < kFirstSubmenuCode;
  switch (key) {
    case kKeyEsc:
    case kKeyMouseRightButton:
      if (dropDown) key = 0;
      break;
    case kKeyAltX:
      ExitRequested = true;
      key = kKeyEsc;
      break;
    case kKeyAltI: ShowAbout(); break;
    case kKeyF1: ShowHelp(code); break;
    case kKeyLeft:
    case kKeyMouseLeft:
      if (dropDown) CurrentMenu = wrapMenu(CurrentMenu - 1);
      key = kKeyEsc;
      break;
    case kKeyRight:
    case kKeyMouseRight:
      if (dropDown) {
        CurrentMenu = wrapMenu(CurrentMenu + 1);
        key = kKeyEsc;
      }
      break;
    case kKeyMouseLeftButton:
      if (openClickedMenu()) key = 0;
      break;
    default: break;
  }
}
