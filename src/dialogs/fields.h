// The input field engine: a form of single-line edit fields over the
// caller's string variables, each field shaped by a picture. The caller
// opens its window, describes the form, runs it and disposes of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/keys.h"
#include "setup/ending.h"
#include "setup/setup.h"

constexpr int kMaxInputFields = 40;
constexpr int kMaxFieldTables = 10;
constexpr size_t kMaxFieldText = 80;  // a field's value and its picture
constexpr int kFieldEngineExitCode = kExitFieldEngineFault;

// What a hook asks of the engine.
enum FieldAction : int {
  FieldActNone = 0,
  FieldActReload = 1,     // reload the current field from its variable, cursor to its end
  FieldActReloadAll = 2,  // reload and redraw every field
  FieldActFinish = 99,    // reload every field and end the run without storing the current one
};

// A hook gets its arguments by reference: a key set to 0 is ignored, a
// changed target field is moved to.
using FieldKeyHook = void (*)(KeyCode& key, int& targetField, int& action);
using FieldMoveHook = void (*)(int& targetField, int& action);
using FieldInsertModeHook = void (*)(bool& insertMode);

// The caller's string variable that a text field edits. Storing cuts the
// text to what the variable holds. A variable with a rule of its own checks
// the text first: Accept may put it in the form the variable keeps, which
// the field then shows, or refuse it, having told the user why; the field
// then stays as typed and the key that would have stored it is spent.
struct StringVariable {
  std::function<std::string()> Read;
  std::function<void(std::string_view)> Store;
  std::function<bool(std::string& text)> Accept;
};

StringVariable StringVariableOf(std::string& text, size_t capacity);

template <size_t N>
StringVariable StringVariableOf(PascalString<N>& field) {
  return {[&field] { return std::string(FieldText(field)); },
          [&field](std::string_view text) { SetFieldText(field, text); }, nullptr};
}

// The key the engine processed last; after a run it tells how the run ended.
extern KeyCode Last_Key;

// Misuse of these ends the program with the engine's numbered error.
void Create_Tables(int n);
void Create_Fields(int n);
void Add_Field(int id, int up, int down, int left, int right, int x, int y);
void Bind_String_Field(int id, const StringVariable& variable, std::string_view picture);
void Set_Field_Colours(int activeFore, int activeBack, int inactiveFore, int inactiveBack, int promptFore,
                       int promptBack);
void Set_Key_Hook(FieldKeyHook hook);
void Set_Esc_Allowed(bool allowed);
void Set_Finish_Key(KeyCode key);
void Run_Fields(int startField);
void Dispose_fields();
void Dispose_Tables();

// No tables, no fields and Last_Key 0, for tests.
void ResetFieldEngine();
