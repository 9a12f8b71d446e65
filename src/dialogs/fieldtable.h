// The records behind the input field engine, shared by its files (and by
// tests that install the leave, enter and insert-mode hooks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/fields.h"

constexpr uint8_t kTextField = 1;

struct InputField {
  int UpField = 0, DownField = 0, LeftField = 0, RightField = 0;  // 0 ends the run
  int FieldX = 0, FieldY = 0;
  int CursorIndex = 1;  // input position of the cursor, from 1
  int MaxLength = 0;    // input positions in the picture
  std::string Value;    // input characters only, no picture literals
  std::string Picture;
  bool EmptyAllowed = true;
  bool RulesSet = false;
  uint8_t Kind = 0;
  StringVariable Variable;
};

void CursorForInsertMode(bool& insertMode);

struct FieldTable {
  std::vector<InputField> FieldSlots;  // 0 to FieldCount once created; field 0 is never shown
  uint8_t ActiveFore = 15, ActiveBack = 1;
  uint8_t InactiveFore = 1, InactiveBack = 7;
  uint8_t PromptFore = 14, PromptBack = 4;
  int FieldCount = kMaxInputFields;
  int CurrentField = 1;
  bool EscAllowed = true;
  bool FieldsCreated = false;
  bool FieldsShown = false;
  bool BeepOn = true;
  uint8_t FillCharacter = 250;
  int PromptRow = 24;
  bool InsertMode = true;
  FieldMoveHook LeaveFieldHook = nullptr;  // none: nothing to do
  FieldMoveHook EnterFieldHook = nullptr;
  FieldKeyHook KeyHook = nullptr;
  FieldInsertModeHook InsertModeHook = CursorForInsertMode;
  KeyCode FinishKey = kKeyF10;
};

// No run under way.
void ResetFieldRun();

// The active table; without tables the program ends with error 14.
FieldTable& ActiveFieldTable();
// The table's fields; before Create_Fields the program ends with error 3.
void RequireFields(const FieldTable& table);

// The engine's error text, with the field number or count (and, for error
// 2, the bytes required) it names.
std::string FieldErrorText(int code, long value = 0, long required = 0);
// The message at column 1, row 12, a key, and the end of the program.
[[noreturn]] void FieldFatal(int code, long value = 0, long required = 0);

// ---- one field's text and cursor

int InputPositions(std::string_view picture);
// The screen column of the cursor: that of its input position, or of the
// field's start when the picture has none.
int CursorColumn(const InputField& field);
void CursorToEnd(InputField& field);
bool CursorRight(InputField& field);
bool CursorLeft(InputField& field);
void CursorHome(InputField& field);
void DeleteAtCursor(InputField& field);
// Whether the picture character under the cursor takes the character, made
// a capital first where the picture says so; false means a beep.
bool TypeAtCursor(InputField& field, uint8_t ch, bool insertMode);
void ShowField(const FieldTable& table, const InputField& field, bool active);
