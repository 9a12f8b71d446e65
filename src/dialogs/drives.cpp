#include "dialogs/drives.h"

#include <span>

#include "dialogs/helphooks.h"
#include "menu/picklist.h"
#include "screen/status.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

constexpr int kDriveEntryWidth = 10;
constexpr uint16_t kScanDrivesHelp = 105;
constexpr uint16_t kCleanDrivesHelp = 115;
constexpr const char* kDriveListHint =
    " ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Space~ - Toggle  ~Enter~ - Accept  ~Esc~ - Abandon";

// The ticks are stored only when the list is accepted with Enter: a click
// that ends the list leaves the setup as it was.
void pickDrives(int listX, int listY, uint16_t helpTopic, uint8_t (&drives)[kDriveSlots]) {
  PickListSettings.ListX = static_cast<uint8_t>(listX);
  PickListSettings.ListY = static_cast<uint8_t>(listY);
  PickListSettings.ToggleAllowed = true;
  PickListSettings.KeepSelections = true;
  for (int i = 0; i < DriveCount; ++i) PickSelected[i + 1] = drives[i] == 1;
  PickListSettings.ListHook = ListHelpHook;
  HelpTopic = helpTopic;
  ShowStatus(kDriveListHint);

  PickList(std::span<const std::string>(DriveList).first(static_cast<size_t>(DriveCount)), kDriveEntryWidth);

  PickListSettings.ToggleAllowed = false;
  PickListSettings.KeepSelections = false;
  if (PickLastKey == kKeyEnter) {
    for (int i = 0; i < DriveCount; ++i) drives[i] = PickSelected[i + 1] ? 1 : 0;
  }
  ShowStatus(kSubMenuHint);
}

}  // namespace

void PickScanDrives() { pickDrives(58, 13, kScanDrivesHelp, CurrentSetup.ScanDrives); }

void PickCleanDrives() { pickDrives(66, 9, kCleanDrivesHelp, CurrentSetup.CleanDrives); }
