// Running a form: keys, moves between fields, storing and the hooks.

#include <string>

#include "dialogs/fields.h"
#include "dialogs/fieldtable.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace {

constexpr const char* kEraseQuestion = "Erase all entries!  Are you sure? (Y/N)";

bool gFinished = false;

FieldTable& table() { return ActiveFieldTable(); }

bool inRange(int id) { return id >= 1 && id <= table().FieldCount; }

// A hook that disposed of the fields ends the program rather than the run
// reading records that are gone.
InputField& fieldAt(int id) {
  FieldTable& t = table();
  RequireFields(t);
  return t.FieldSlots.at(static_cast<size_t>(id));
}

InputField& current() { return fieldAt(table().CurrentField); }

void beep() {
  if (table().BeepOn) Beep();
}

void reload(InputField& field) {
  if (field.Variable.Read) field.Value = field.Variable.Read().substr(0, kMaxFieldText);
  CursorToEnd(field);
}

void store(const InputField& field) {
  if (field.Kind == kTextField && field.Variable.Store) field.Variable.Store(field.Value);
}

bool gRefused = false;  // the variable refused the text the key would have stored

// Text fields take any value unless they must not be empty, or their
// variable refuses it.
bool valid(InputField& field) {
  if (field.Value.empty() && !field.EmptyAllowed) {
    beep();
    return false;
  }
  if (field.Kind != kTextField || !field.Variable.Accept) return true;
  std::string text = field.Value;
  if (!field.Variable.Accept(text)) {
    gRefused = true;
    return false;
  }
  if (text != field.Value) {
    field.Value = text.substr(0, kMaxFieldText);
    CursorToEnd(field);
  }
  return true;
}

void showCurrent() {
  const InputField& field = current();
  ShowField(table(), field, true);
  GotoXY(CursorColumn(field), field.FieldY);
}

void showAll() {
  for (int id = 1; id <= table().FieldCount; ++id) ShowField(table(), fieldAt(id), id == table().CurrentField);
}

void reloadAll() {
  for (int id = 1; id <= table().FieldCount; ++id) reload(fieldAt(id));
}

void perform(int action) {
  switch (action) {
    case FieldActReload:
      reload(current());
      showCurrent();
      break;
    case FieldActReloadAll:
      reloadAll();
      showAll();
      break;
    case FieldActFinish:
      reloadAll();
      showAll();
      gFinished = true;
      break;
    default: break;
  }
}

void callInsertModeHook() {
  FieldTable& t = table();
  if (t.InsertModeHook) t.InsertModeHook(t.InsertMode);
}

// A hook that sends the cursor to a field that does not exist is not
// followed: the field it was entering stays current.
void enter(int id) {
  FieldTable& t = table();
  t.CurrentField = id;
  for (;;) {
    int target = t.CurrentField;
    int action = FieldActNone;
    if (t.EnterFieldHook) t.EnterFieldHook(target, action);
    perform(action);
    if (gFinished || target == t.CurrentField || !inRange(target)) return;
    t.CurrentField = target;
  }
}

// The field being left is stored first; field 0 ends the run.
void moveTo(int id) {
  FieldTable& t = table();
  if (!valid(current())) return;
  store(current());
  ShowField(t, current(), false);
  int target = t.CurrentField;
  int action = FieldActNone;
  if (t.LeaveFieldHook) t.LeaveFieldHook(target, action);
  if (target == 0) id = t.CurrentField;
  else if (target != t.CurrentField) id = target;
  perform(action);
  if (gFinished) return;
  if (id == 0) {
    gFinished = true;
    return;
  }
  enter(inRange(id) ? id : t.CurrentField);
  if (!gFinished) showCurrent();
}

void clearField(InputField& field) {
  field.Value.clear();
  store(field);
  CursorToEnd(field);
}

void eraseAll() {
  FieldTable& t = table();
  beep();
  const KeyCode answer =
      FlashLine(1, t.PromptRow, t.PromptFore, t.PromptBack, CentreText(kEraseQuestion, kScreenCols, ' '));
  if (answer != 'Y' && answer != 'y') return;
  for (int id = 1; id <= t.FieldCount; ++id) clearField(fieldAt(id));
  t.CurrentField = 1;
  showAll();
}

void abandon() {
  if (table().EscAllowed) gFinished = true;
  else beep();
}

void toggleInsertMode() {
  table().InsertMode = !table().InsertMode;
  callInsertModeHook();
}

void specialKey(KeyCode key) {
  InputField& field = current();
  switch (key) {
    case kKeyUp:
    case kKeyMouseUp: moveTo(field.UpField); break;
    case kKeyDown:
    case kKeyMouseDown: moveTo(field.DownField); break;
    case kKeyShiftTab:
    case kKeyCtrlLeft:
    case kKeyMouseLeft: moveTo(field.LeftField); break;
    case kKeyCtrlRight:
    case kKeyMouseRight:
    case kKeyMouseLeftButton: moveTo(field.RightField); break;
    case kKeyLeft: CursorLeft(field); break;
    case kKeyRight: CursorRight(field); break;
    case kKeyHome: CursorHome(field); break;
    case kKeyEnd: CursorToEnd(field); break;
    case kKeyDel: DeleteAtCursor(field); break;
    case kKeyIns: toggleInsertMode(); break;
    case kKeyAltD: clearField(field); break;
    case kKeyAltE: eraseAll(); break;
    case kKeyMouseRightButton: abandon(); break;
    default: beep(); break;
  }
}

void typedKey(KeyCode key) {
  InputField& field = current();
  switch (key) {
    case kKeyEsc: abandon(); break;
    case kKeyBackspace:
      if (CursorLeft(field)) DeleteAtCursor(field);
      break;
    case kKeyTab:
    case kKeyEnter: moveTo(field.RightField); break;
    default:
      if (key >= kKeySpace && !TypeAtCursor(field, static_cast<uint8_t>(key), table().InsertMode)) beep();
      break;
  }
}

// The finish key stores the field and ends the run; a field that fails
// validation lets the key act as any other, but a text its variable refused
// spends it: the user has just been told why.
void finish() {
  if (!valid(current())) return;
  store(current());
  gFinished = true;
}

void processKey() {
  FieldTable& t = table();
  KeyCode key = GetKey();
  gRefused = false;
  int target = t.CurrentField;
  int action = FieldActNone;
  if (t.KeyHook) t.KeyHook(key, target, action);
  perform(action);
  if (!gFinished && target != t.CurrentField && (target == 0 || inRange(target))) moveTo(target);
  if (!gFinished && key != 0 && key == t.FinishKey) finish();
  if (gRefused) key = 0;
  if (!gFinished && key != 0) {
    if (IsSpecialKey(key)) specialKey(key);
    else typedKey(key);
  }
  showCurrent();
  Last_Key = key;
}

}  // namespace

void ResetFieldRun() {
  gFinished = false;
  gRefused = false;
}

void Run_Fields(int startField) {
  FieldTable& t = table();
  RequireFields(t);
  gFinished = false;
  Last_Key = 0;
  if (!t.FieldsShown) {
    for (int id = 1; id <= t.FieldCount; ++id) {
      reload(fieldAt(id));
      ShowField(t, fieldAt(id), false);
    }
    t.FieldsShown = true;
  }
  enter(inRange(startField) ? startField : 1);
  if (gFinished) return;
  showCurrent();
  callInsertModeHook();
  while (!gFinished) processKey();
}
