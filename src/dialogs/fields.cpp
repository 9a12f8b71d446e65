// The input field engine's tables and fields: creating, describing and
// disposing of them, and the numbered errors that end the program.

#include "dialogs/fields.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dialogs/fieldtable.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "setup/console.h"
#include "setup/ending.h"

KeyCode Last_Key = 0;

namespace {

constexpr int kErrorCol = 1;
constexpr int kErrorRow = 12;
constexpr int kErrorFore = 0;  // black on light grey
constexpr int kErrorBack = 7;

// Only table 1 is ever active.
std::vector<FieldTable> gTables;

// Checks in turn that there is a table (error 14), that fields were created (error 3) and that the
// number is in range (error 4). The reference points into the table's vector and ends with the
// fields.
InputField& fieldOrFail(int id) {
  FieldTable& table = ActiveFieldTable();
  RequireFields(table);
  if (id < 1 || id > table.FieldCount) FieldFatal(4, id);
  return table.FieldSlots[static_cast<size_t>(id)];
}

// A neighbour past the last field is not stored: the field keeps the one it had.
void setNeighbour(int& neighbour, int value, int fieldCount) {
  // 0 passes, as it is the neighbour that ends the run.
  if (value >= 0 && value <= fieldCount) neighbour = value;
}

}  // namespace

std::string FieldErrorText(int code, long value, long required) {
  const std::string n = std::to_string(value);
  switch (code) {
    case 1:
      return "Error 1: Invalid value of " + n + " in Create_Fields with a MaxInputFields of " +
             std::to_string(kMaxInputFields);
    case 2:
      return "Error 2 : Insufficient Memory on Heap. Available " + n + ". Required " + std::to_string(required);
    case 3: return "Error 3 : Field operation not allowed before before Create_Fields";
    case 4: return "Error 4 : Field ID: " + n + " out of range";
    case 5: return "Error 5 : cannot change fields, invalid target field ID: " + n;
    case 6: return "Error 6 : Invalid X or Y value defined in Add_Field ID: " + n;
    case 7: return "Error 7 : Cannot Add_message before calling Add_Field";
    case 8: return "Error 8 : Cannot Add_Message, invalid Field ID: " + n;
    case 9: return "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: " + n;
    case 10: return "Error 10 : Cannot Dispose_fields, no fields exist";
    case 11: return "Error 11 : Cannot Create_Fields - fields already created, reset with Dispose_fields";
    case 12: return "Error 12 : Use Create_Tables before Activate_Table";
    case 13: return "Error 13 : Cannot Activate_Table - Table outside range";
    case 14: return "Error 14 : call Create_Tables or Create_Fields first";
    default: return "Aborting";
  }
}

// Said again on standard error, where it stays readable once the screen is
// given back.
void FieldFatal(int code, long value, long required) {
  // The key is awaited before the screen is given back, so that the message can be read in place.
  // std::exit does not unwind the stack: destructors of the callers' local objects do not run.
  const std::string message = FieldErrorText(code, value, required);
  WriteAt(kErrorCol, kErrorRow, kErrorFore, kErrorBack, message);
  GetKey();
  GiveScreenBack();
  ErrorLine(message);
  std::exit(kFieldEngineExitCode);
}

// Do not keep the reference across Create_Tables or Dispose_Tables, which replace or destroy the
// records.
FieldTable& ActiveFieldTable() {
  if (gTables.empty()) FieldFatal(14);
  return gTables.front();
}

void RequireFields(const FieldTable& table) {
  if (!table.FieldsCreated) FieldFatal(3);
}

// A block cursor marks overwriting. This is the table's default insert-mode hook, which is why it
// takes a reference although it changes nothing.
void CursorForInsertMode(bool& insertMode) {
  if (insertMode) CursorOn();
  else CursorBlock();
}

// Both functions hold a reference to the string, so it must outlive the field's use. With no
// Accept, the variable never refuses a text.
StringVariable StringVariableOf(std::string& text, size_t capacity) {
  return {[&text] { return text; }, [&text, capacity](std::string_view value) { text = value.substr(0, capacity); },
          nullptr};
}

// Callers always ask for one to ten tables; any other count gets the
// nearest of those.
void Create_Tables(int n) { gTables.assign(static_cast<size_t>(std::clamp(n, 1, kMaxFieldTables)), FieldTable{}); }

// Comes before every Add_Field and Bind_String_Field. A caller that needs no more than one table
// can skip Create_Tables, as one is made here.
void Create_Fields(int n) {
  if (n < 1 || n > kMaxInputFields) FieldFatal(1, n);
  if (gTables.empty()) Create_Tables(1);
  FieldTable& table = ActiveFieldTable();
  if (table.FieldsCreated) FieldFatal(11);
  // One slot more than asked for, so that a field number is its own index: three fields take slots
  // 0 to 3.
  table.FieldSlots.assign(static_cast<size_t>(n) + 1, InputField{});
  table.FieldCount = n;
  table.FieldsCreated = true;
  // Makes the next Run_Fields load and draw every field before the first key.
  table.FieldsShown = false;
}

// Neighbours are checked against the number of fields created, not those added so far, so a field
// may name one that is added later. The position check covers only the field's first cell, not its
// width.
void Add_Field(int id, int up, int down, int left, int right, int x, int y) {
  InputField& field = fieldOrFail(id);
  if (x < 1 || x > kScreenCols || y < 1 || y > ScreenRows) FieldFatal(6, id);
  const int count = ActiveFieldTable().FieldCount;
  setNeighbour(field.UpField, up, count);
  setNeighbour(field.DownField, down, count);
  setNeighbour(field.LeftField, left, count);
  setNeighbour(field.RightField, right, count);
  field.FieldX = x;
  field.FieldY = y;
}

void Bind_String_Field(int id, const StringVariable& variable, std::string_view picture) {
  InputField& field = fieldOrFail(id);
  field.Kind = kTextField;
  field.Variable = variable;
  // Cut to the engine's limit, not to the picture, so the value can be longer than the positions
  // that show it.
  field.Value = variable.Read ? variable.Read().substr(0, kMaxFieldText) : std::string();
  field.Picture = std::string(picture.substr(0, kMaxFieldText));
  field.MaxLength = InputPositions(field.Picture);
  // The default rule is given on the first binding only; binding the field again keeps the rule it
  // has.
  if (!field.RulesSet) {
    field.EmptyAllowed = true;
    field.RulesSet = true;
  }
  // Must follow the setting of Value and MaxLength, as the cursor's place is worked out from both.
  CursorToEnd(field);
}

void Set_Field_Colours(int activeFore, int activeBack, int inactiveFore, int inactiveBack, int promptFore,
                       int promptBack) {
  FieldTable& table = ActiveFieldTable();
  table.ActiveFore = static_cast<uint8_t>(activeFore);
  table.ActiveBack = static_cast<uint8_t>(activeBack);
  table.InactiveFore = static_cast<uint8_t>(inactiveFore);
  table.InactiveBack = static_cast<uint8_t>(inactiveBack);
  table.PromptFore = static_cast<uint8_t>(promptFore);
  table.PromptBack = static_cast<uint8_t>(promptBack);
}

void Set_Key_Hook(FieldKeyHook hook) { ActiveFieldTable().KeyHook = hook; }

void Set_Esc_Allowed(bool allowed) { ActiveFieldTable().EscAllowed = allowed; }

// A key of 0 leaves the form without a finish key, because the run never compares an ignored key.
void Set_Finish_Key(KeyCode key) { ActiveFieldTable().FinishKey = key; }

// Every dialog starts again from the creation values.
void Dispose_fields() {
  FieldTable& table = ActiveFieldTable();
  if (!table.FieldsCreated) FieldFatal(10);
  // The table itself remains, so Create_Fields can follow at once, but colours, hooks and keys
  // have to be set again.
  table = FieldTable{};
}

// Fields still in use go with their tables; Dispose_fields need not come first.
void Dispose_Tables() {
  if (gTables.empty()) FieldFatal(14);
  gTables.clear();
}

// Unlike Dispose_Tables, this accepts having no tables, so it can be called at any point.
void ResetFieldEngine() {
  gTables.clear();
  Last_Key = 0;
  ResetFieldRun();
}
