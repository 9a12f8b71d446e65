#include "app/setupdialogs.h"

#include <string>
#include <vector>

#include "dialogs/helphooks.h"
#include "dos/find.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"
#include "setup/setupfile.h"
#include "setup/state.h"

namespace {

constexpr int kShadowedSingleFrame = 6;
constexpr int kNameWidth = 12;
constexpr int kLoadHelp = 17;
constexpr int kMessageWaitMs = 10000;
constexpr const char* kLoadHint = " ~F1~ - Help  ~\x18~,~\x19~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon";

// Every setup file: exactly one record long, in name order, however many.
std::vector<std::string> setupFileNames() {
  std::vector<std::string> names;
  for (const FoundFile& file : FindFiles(WorkDir + "*.DTP", kAnyAttributes))
    if (file.Size == kSetupRecordSize && !(file.Attributes & kAttrDirectory)) names.push_back(file.Name);
  return names;
}

// A two-line message in the help colours for up to ten seconds or a key.
void showMessage(const char* first, const char* second) {
  const int b = WindowRowOffset;
  OpenWindow(Rect{20, b + 9, 60, b + 13}, Colour(HelpTextFore), Colour(HelpTextBack), kShadowedSingleFrame);
  WriteChars(21, b + 11, first);
  WriteChars(21, b + 13, second);
  WaitOrKey(kMessageWaitMs);
  CloseWindow();
}

void pickOneOf(const std::vector<std::string>& names) {
  PickListSettings.ListX = 21;
  PickListSettings.ListY = 4;
  PickListSettings.ListHook = ListHelpHook;
  PickListSettings.ToggleAllowed = false;
  HelpTopic = kLoadHelp;
  ShowStatus(kLoadHint);
  PickList(names, kNameWidth);
}

// False when the file was too short: the current setup stays as it was.
bool loadSetup(const std::string& name) {
  DefaultSetupName = name.substr(0, name.find('.'));
  SetupRecord spare{};
  switch (ReadSetupFile(WorkDir + name, spare)) {
    case SetupFileRead::CannotOpen: FatalError("Unable to access the setup file");
    case SetupFileRead::TooShort:
      showMessage("         Error reading file!        ", "          Load abandoned...");
      return false;
    case SetupFileRead::Read: break;
  }
  CurrentSetup = spare;
  return true;
}

}  // namespace

void LoadSetupDialog() {
  const std::vector<std::string> names = setupFileNames();
  if (names.empty()) {
    // An empty list would only show a frame; say why there is nothing.
    showMessage("       No setup file to load!", "     Save a setup first.");
    ShowStatus(kMainMenuHint);
    return;
  }
  pickOneOf(names);
  if (PickLastKey != kKeyEsc && PickLastIndex >= 1 && PickLastIndex <= static_cast<int>(names.size())) {
    if (!loadSetup(names[static_cast<size_t>(PickLastIndex - 1)])) {
      ShowStatus(kMainMenuHint);
      return;
    }
  }
  if (NoWriteMode) CurrentSetup.AutorunClean = 0;
  ShowStatus(kMainMenuHint);
}

// Placeholder until input fields exist: nothing is saved.
void SaveSetupDialog() {}
