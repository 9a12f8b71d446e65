// The nested menu engine: topics of picks shown as nested pull-down boxes,
// a despatcher for selected picks and a key hook for every key. It knows
// nothing of the program's own menus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menu/boxcolours.h"
#include "screen/keys.h"

using MenuKeyHook = void (*)(KeyCode& key, uint16_t code);
using MenuDespatcher = void (*)(uint16_t& code, uint8_t& action);

struct MenuTopic;

struct MenuPick {
  std::string Text;  // at most 30 characters; "~" marks the hot letter
  bool Active = false;
  KeyCode HotKey = 0;
  uint16_t Code = 0;
  MenuTopic* SubTopic = nullptr;
  MenuPick* Next = nullptr;
};

struct MenuTopic {
  std::string Title;
  uint8_t Width = 0;    // 0: computed when first opened
  uint16_t Height = 0;  // 0: computed when first opened
  MenuPick* FirstPick = nullptr;
  uint16_t Count = 0;
};

// What the despatcher asks of the engine.
enum MenuAction : uint8_t {
  ActNone = 0,
  ActRedrawPick = 1,
  ActRedrawAll = 2,
  ActCloseLevel = 3,
  ActCloseAll = 4,
  ActNoDespatcher = 99,
};

struct MenuSettingsRecord {
  uint8_t TopX = 0;
  uint8_t TopY = 0;
  bool OpenRight = true;
  bool EscEndsRun = true;
  BoxColoursRecord Box;  // the same record as the pick list's, filled once for both
  uint8_t InactiveFg = 0;
  uint8_t LeftMark = 16;
  uint8_t RightMark = 17;
  MenuKeyHook KeyHook = nullptr;
  MenuDespatcher Despatcher = nullptr;
  bool DespatcherSet = false;
  // The status line while the first box is the innermost one, and while a
  // submenu is; shown before every key is read. Empty: left alone.
  std::string_view TopLevelHint;
  std::string_view SubLevelHint;
  // Asked before every key is read: draws the screen under the boxes anew
  // when it must be (the screen changed size) and says whether it did; the
  // engine then draws its open boxes again over it. None: never.
  bool (*Backdrop)() = nullptr;
};

extern MenuSettingsRecord MenuSettings;

constexpr int kMaxMenuLevels = 14;
constexpr size_t kMaxPickText = 30;

// The defaults, for a colour or a monochrome display.
void MenuInit();
void MenuInitTopic(MenuTopic& topic, std::string_view title, uint8_t width, uint16_t height);
void MenuAddPick(MenuTopic& topic, std::string_view text, bool active, KeyCode hotKey, uint16_t code,
                 MenuTopic* subTopic);
void MenuChangePick(MenuTopic& topic, uint16_t n, std::string_view text, bool active, KeyCode hotKey, uint16_t code,
                    MenuTopic* subTopic);
void MenuChangePickText(MenuTopic& topic, uint16_t n, std::string_view text);
void MenuSetDespatcher(MenuDespatcher despatcher);
// Runs the topic as the first box until Esc or the despatcher ends the run;
// every box it opened is closed again.
void MenuRun(MenuTopic& topic);
// From a key hook: closes every open box and ends the run, for a hook that
// leaves the menu on something other than a key of the engine's.
void MenuCloseAll();
// Shows `note` on the status line, in place of the hint, until the next key.
void MenuNoteOnce(std::string_view note);

// Pick n of a topic (from 1), or none.
MenuPick* MenuPickAt(const MenuTopic& topic, uint16_t n);
// The number of the topic's first pick with the code, or 0.
uint16_t MenuPickNumber(const MenuTopic& topic, uint16_t code);

// The picks added to every topic since the start, which live for the run.
size_t MenuPicksHeld();
// Drops every pick and run and the settings, for tests; a topic built
// before must be initialised again before it is used.
void ResetMenuEngine();
