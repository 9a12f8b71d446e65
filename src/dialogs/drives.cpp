#include "dialogs/drives.h"

#include <span>
#include <string>

#include "dialogs/helphooks.h"
#include "dos/paths.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/status.h"
#include "screen/text.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

constexpr int kDriveEntryWidth = 10;
constexpr uint16_t kScanDrivesHelp = 105;
constexpr uint16_t kCleanDrivesHelp = 115;
constexpr const char* kDriveListHint =
    " ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Space~ - Toggle  ~Enter~ - Accept  ~Esc~ - Abandon";

// A drive letter says nothing of the folder it stands for, so while the
// list is up the row above the status line names the highlighted drive's,
// left of the list so that no part of it is covered.
struct FolderLine {
  Rect Area;
  std::string Beneath;
};

FolderLine gFolderLine;

void showDriveFolder(int index) {
  const Rect& area = gFolderLine.Area;
  const std::string& entry = DriveList[static_cast<size_t>(index - 1)];
  std::string text;
  if (!entry.empty()) {
    const std::string folder = ShownHostPath(std::string(1, entry[0]) + ":\\");
    if (!folder.empty())
      text = std::string(1, ' ').append(entry, 0, 2).append(" stands for ").append(PrintableText(folder));
  }
  text.resize(static_cast<size_t>(area.Col2 - area.Col1 + 1), ' ');
  WriteAt(area.Col1, area.Row1, Colour(MenuFore), Colour(MenuBack), text);
}

void openFolderLine(int listX) {
  const int row = ScreenRows - 1;
  gFolderLine.Area = Rect{1, row, listX - 2, row};
  gFolderLine.Beneath = SaveArea(gFolderLine.Area);
  PickListSettings.CurrentHook = showDriveFolder;
}

void closeFolderLine() {
  PickListSettings.CurrentHook = nullptr;
  RestoreArea(gFolderLine.Area, gFolderLine.Beneath);
}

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

  openFolderLine(listX);
  PickList(std::span<const std::string>(DriveList).first(static_cast<size_t>(DriveCount)), kDriveEntryWidth);
  closeFolderLine();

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
