#include "app/despatch.h"

#include <algorithm>
#include <iterator>
#include <optional>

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
#include "setup/state.h"

// What a selected pick does, and what every key does before the menu engine
// sees it.

namespace {

// Picks below this code belong to the four drop-down menus, above it to
// submenus.
constexpr uint16_t kFirstSubmenuCode = 50;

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

// The option picks whose whole box is redrawn when they change; every other
// option pick redraws only itself.
constexpr uint16_t kBoxRedrawingOptions[] = {69, 96, 101, 111};

bool cycleOption(uint16_t code, uint8_t& action) {
  const std::optional<SetupOption> option = OptionOfPick(code);
  if (!option) return false;
  CycleOption(*option);
  action = std::ranges::find(kBoxRedrawingOptions, code) != std::end(kBoxRedrawingOptions) ? ActRedrawAll
                                                                                            : ActRedrawPick;
  return true;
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

void despatch(uint16_t code, uint8_t& action) {
  switch (code) {
    case 11:
      SaveSetupDialog();
      RefreshPick(12);
      action = ActRedrawAll;
      return;
    case 12:
      LoadSetupDialog();
      action = ActRedrawAll;
      return;
    case 14:
      ExitRequested = true;
      action = ActCloseLevel;
      return;
    case 85:
      // The name is shown again whether the dialog was accepted or not.
      EditVirusName();
      action = ActRedrawPick;
      return;
    default:
      if (!runOperation(code)) cycleOption(code, action);
      return;
  }
}

}  // namespace

// Whatever the pick did, every pick then shows the state it left behind.
void MainDespatcher(uint16_t& code, uint8_t& action) {
  despatch(code, action);
  RefreshMenus();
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
