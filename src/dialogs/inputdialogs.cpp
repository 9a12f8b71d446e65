#include "dialogs/inputdialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/fields.h"
#include "dialogs/helphooks.h"
#include "dialogs/messagebox.h"
#include "dialogs/virusindex.h"
#include "dos/typedpath.h"
#include "screen/colours.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/setup.h"
#include "setup/state.h"

std::string VirusTagEdit;

void ResetInputDialogs() { VirusTagEdit.clear(); }

namespace {


using PathField = decltype(SetupRecord::ScanPath);
using ExtensionList = decltype(SetupRecord::ScanExtensions);
using VirusTagField = decltype(SetupRecord::VirusName);
constexpr size_t kPathLength = sizeof(PathField::Text);
constexpr int kExtensionFields = 3;
constexpr size_t kExtensionLength = 3;
constexpr int kExtensionFieldSpacing = 6;  // a point, three positions and two blanks
constexpr const char* kExtensionPicture = ".!!!";
constexpr const char* kVirusTagPicture = "[!!!!!!!!]";
constexpr uint16_t kVirusTagHelp = 86;

// Each window has its title one row below its top frame and two columns in
// from its left one, and its fields on the row below the title.
void openDialog(const Rect& window, std::string_view title, std::string_view hint) {
  OpenWindow(window, Colour(WindowBorderFore), Colour(WindowBack), kShadowedSingleFrame);
  WriteAt(window.Col1 + 2, window.Row1 + 1, Colour(WindowTextFore), Colour(WindowBack), title);
  ShowStatus(hint);
}

// What every dialog sets alike: the field colours, Esc allowed, and the
// key hook with the help topic it shows on F1.
void setEngine(FieldKeyHook hook, uint16_t helpTopic, KeyCode finishKey, bool menuColouredPrompt) {
  const ColourEntry promptFore = menuColouredPrompt ? MenuFore : WindowTextFore;
  const ColourEntry promptBack = menuColouredPrompt ? MenuBack : WindowBack;
  Set_Field_Colours(Colour(SelectFore), Colour(SelectBack), Colour(MenuFore), Colour(MenuBack), Colour(promptFore),
                    Colour(promptBack));
  HelpTopic = helpTopic;
  Set_Key_Hook(hook);
  Set_Esc_Allowed(true);
  Set_Finish_Key(finishKey);
}

void closeDialog(std::string_view hint) {
  CloseWindow();
  Dispose_fields();
  Dispose_Tables();
  ShowStatus(hint);
}

// ---- paths and file names

struct PathDialog {
  int Top;  // the window covers rows Top to Top + 3
  const char* Title;
  uint16_t HelpTopic;
  bool MenuColouredPrompt;
};

// A host path typed here is kept in its DOS form; one that has none is
// refused at once, saying why, and stays in the field to be put right.
bool acceptPath(std::string& text) {
  TypedPathForm form = DosFormOfTypedPath(text, kPathLength);
  if (!form.Stored) {
    ShowMessageBox(form.Problem);
    return false;
  }
  text = std::move(form.DosPath);
  return true;
}

// The field edits the setup field itself, so the setup changes exactly when
// the engine stores the field.
void editPath(PathField& path, const PathDialog& dialog) {
  openDialog(Rect{3, dialog.Top, 78, dialog.Top + 3}, dialog.Title, kFieldHint);
  Create_Tables(1);
  Create_Fields(1);
  Add_Field(1, 0, 0, 1, 1, 5, dialog.Top + 2);
  StringVariable variable = StringVariableOf(path);
  variable.Accept = acceptPath;
  Bind_String_Field(1, variable, std::string(kPathLength, '!'));
  setEngine(FieldHelpHook, dialog.HelpTopic, kKeyEnter, dialog.MenuColouredPrompt);
  Run_Fields(1);
  closeDialog(kSubMenuHint);
}

// ---- overlay extensions

using ExtensionParts = std::array<std::string, kExtensionFields>;

ExtensionParts splitExtensions(std::string_view list) {
  ExtensionParts parts;
  for (size_t n = 0; n < parts.size() && n * kExtensionLength < list.size(); ++n)
    parts[n] = std::string(list.substr(n * kExtensionLength, kExtensionLength));
  return parts;
}

// A short extension is padded with blanks so that the ones after it keep
// their places when the list is read in groups of three; an empty one
// drops out.
std::string joinExtensions(const ExtensionParts& parts) {
  std::string list;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    list += part;
    list.append(kExtensionLength - std::min(part.size(), kExtensionLength), ' ');
  }
  return list;
}

struct ExtensionDialog {
  Rect Window;
  const char* Title;
  uint16_t HelpTopic;
};

// Esc is the finish key, so the field being edited is stored too; the list
// is written back however the form ended.
void editExtensions(ExtensionList& list, const ExtensionDialog& dialog) {
  ExtensionParts parts = splitExtensions(FieldText(list));
  openDialog(dialog.Window, dialog.Title, kFieldHint);
  Create_Tables(1);
  Create_Fields(kExtensionFields);
  // Up and Down cycle through the three fields; Shift-Tab stops at the first.
  constexpr int kNeighbours[kExtensionFields][4] = {{3, 2, 1, 2}, {1, 3, 1, 3}, {2, 1, 2, 1}};
  for (int n = 1; n <= kExtensionFields; ++n) {
    const int* around = kNeighbours[n - 1];
    const int col = dialog.Window.Col1 + 2 + (n - 1) * kExtensionFieldSpacing;
    Add_Field(n, around[0], around[1], around[2], around[3], col, dialog.Window.Row1 + 2);
    Bind_String_Field(n, StringVariableOf(parts[static_cast<size_t>(n - 1)], kExtensionLength), kExtensionPicture);
  }
  setEngine(FieldHelpHook, dialog.HelpTopic, kKeyEsc, false);
  Run_Fields(1);
  closeDialog(kMainMenuHint);
  SetFieldText(list, joinExtensions(parts));
}

// ---- virus tag

struct TagFieldKeys {
  FieldKeyHook Hook;
  const char* Hint;
};

// The one place that chooses the tag field's hook and hint: with a virus
// list, F3 picks a tag from it; without one, F1 alone shows the tag's help.
TagFieldKeys tagFieldKeys() {
  if (VirusListFound) return {VirusPickerHook, kVirusTagHint};
  return {FieldHelpHook, kFieldHint};
}

// Brackets typed around a tag are not part of it.
void removeTagBrackets(VirusTagField& name) {
  std::string tag(FieldText(name));
  for (char bracket : {'[', ']'}) {
    const size_t at = tag.find(bracket);
    if (at != std::string::npos) tag.erase(at, 1);
  }
  SetFieldText(name, tag);
}

}  // namespace

void EditScanPath() { editPath(CurrentSetup.ScanPath, {13, "Enter path to Scan:", 104, true}); }

void EditCleanPath() { editPath(CurrentSetup.CleanPath, {11, "Enter path to Clean:", 114, false}); }

void EditExternalRdFileName() {
  editPath(CurrentSetup.ExternalRdFileName, {16, "Enter external RD filename", 116, true});
}

void EditScanExtensions() {
  editExtensions(CurrentSetup.ScanExtensions, {{34, 9, 58, 12}, "Overlay types to Scan:", 26});
}

void EditCleanExtensions() {
  editExtensions(CurrentSetup.CleanExtensions, {{43, 6, 70, 9}, "Overlay types for Clean:", 34});
}

// The tag is edited in a copy that reaches the setup only when Enter ends
// the form.
void EditVirusName() {
  VirusTagEdit = std::string(FieldText(CurrentSetup.VirusName));
  const TagFieldKeys keys = tagFieldKeys();
  openDialog(Rect{60, 10, 78, 13}, "Enter virus tag", keys.Hint);
  Create_Tables(1);
  Create_Fields(1);
  Add_Field(1, 1, 1, 1, 1, 62, 12);
  Bind_String_Field(1, StringVariableOf(VirusTagEdit, kVirusTagLength), kVirusTagPicture);
  setEngine(keys.Hook, kVirusTagHelp, kKeyEnter, false);
  Run_Fields(1);
  if (Last_Key == kKeyEnter) SetFieldText(CurrentSetup.VirusName, VirusTagEdit);
  closeDialog(kSubMenuHint);
  removeTagBrackets(CurrentSetup.VirusName);
}
