#include "app/setupdialogs.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/fields.h"
#include "dialogs/helphooks.h"
#include "dos/find.h"
#include "menu/engine.h"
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

constexpr int kNameWidth = 12;
constexpr int kLoadHelp = 17;
constexpr int kSaveHelp = 16;
constexpr size_t kMaxSetupName = 8;
constexpr int kMessageWaitMs = 10000;

// Every setup file: exactly one record long, in name order, however many.
std::vector<std::string> setupFileNames() {
  std::vector<std::string> names;
  for (const FoundFile& file : FindFiles(WorkDir + "*.DTP", kAnyAttributes))
    if (file.Size == kSetupRecordSize && !(file.Attributes & kAttrDirectory)) names.push_back(file.Name);
  return names;
}

// A two-line message in the help colours for up to ten seconds or a key.
void showMessage(const char* first, const char* second) {
  const int rowOffset = WindowRowOffset;
  OpenWindow(Rect{20, rowOffset + 9, 60, rowOffset + 13}, Colour(HelpTextFore), Colour(HelpTextBack),
             kShadowedSingleFrame);
  WriteChars(21, rowOffset + 11, first);
  WriteChars(21, rowOffset + 13, second);
  WaitOrKey(kMessageWaitMs);
  CloseWindow();
}

void pickOneOf(const std::vector<std::string>& names) {
  PickListSettings.ListX = 21;
  PickListSettings.ListY = 4;
  PickListSettings.ListHook = ListHelpHook;
  PickListSettings.ToggleAllowed = false;
  HelpTopic = kLoadHelp;
  ShowStatus(kListHint);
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

// A name a DOS file name can hold: no blank, no point (the extension is
// ours), nothing that would reach another directory or drive.
bool validSetupName(std::string_view name) {
  constexpr std::string_view kRefused = " .\"/\\[]:;|<>+=,*?";
  if (name.empty()) return false;
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || kRefused.find(ch) != std::string_view::npos) return false;
  return true;
}

// The name accepted with Enter, starting from the one offered; none when
// the dialog was left otherwise.
std::optional<std::string> askForName() {
  std::string name = DefaultSetupName.substr(0, kMaxSetupName);
  OpenWindow(Rect{21, 3, 39, 6}, Colour(WindowBorderFore), Colour(WindowBack), kShadowedSingleFrame);
  WriteAt(23, 4, Colour(WindowTextFore), Colour(WindowBack), "Enter file name:");
  WriteAt(31, 5, Colour(WindowTextFore), Colour(WindowBack), ".DTP");
  ShowStatus(kFieldHint);
  Create_Tables(1);
  Create_Fields(1);
  Add_Field(1, 1, 1, 1, 1, 23, 5);
  Set_Field_Colours(Colour(SelectFore), Colour(SelectBack), Colour(MenuFore), Colour(MenuBack), Colour(WindowTextFore),
                    Colour(WindowBack));
  Set_Finish_Key(kKeyEnter);
  Bind_String_Field(1, StringVariableOf(name, kMaxSetupName), std::string(kMaxSetupName, '!'));
  Set_Esc_Allowed(true);
  HelpTopic = kSaveHelp;
  Set_Key_Hook(FieldHelpHook);
  Run_Fields(1);
  CloseWindow();
  Dispose_fields();
  Dispose_Tables();
  if (Last_Key != kKeyEnter) return std::nullopt;
  return name;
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

void SaveSetupDialog() {
  const std::optional<std::string> name = askForName();
  if (name && validSetupName(*name)) {
    const std::string path = WorkDir + *name + ".DTP";
    WriteSetupFile(path);
    MenuNoteOnce(" Setup saved as " + path);
  } else if (name) {
    showMessage("      Not a valid file name!", "        Nothing was saved.");
  }
  ShowStatus(kMainMenuHint);
}
