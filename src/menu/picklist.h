// The pick list: a framed list of short strings with a cursor bar and
// optional ticks, configured through PickListSettings before each call.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "menu/boxcolours.h"
#include "screen/keys.h"

using PickListHook = void (*)(KeyCode& key, int currentIndex);
// Told the item the cursor bar stands on, so a caller can say more of it.
using PickCurrentHook = void (*)(int currentIndex);
using KeySet = std::bitset<kKeyCodeCount>;

struct PickListSettingsRecord {
  uint8_t ListX = 0;
  uint8_t ListY = 0;
  bool XIsLeft = true;
  uint8_t ListRows = 0;
  uint8_t ListWidth = 0;
  bool ListEscAllowed = true;
  BoxColoursRecord Box;  // the same record as the menus', filled once for both
  uint8_t LeftMark = 16;
  uint8_t RightMark = 17;
  uint8_t SelectMark = 251;
  bool ToggleAllowed = true;
  KeySet EndKeys;
  KeySet ToggleKeys;
  PickListHook ListHook = nullptr;
  PickCurrentHook CurrentHook = nullptr;  // when the list opens and after each key
  bool KeepSelections = false;
};

extern PickListSettingsRecord PickListSettings;

// The items that can carry a tick. A list may hold more items, a virus list
// any number; those after these are shown and picked but never ticked.
constexpr int kMaxPickItems = 9999;

// The results of the last call; they stay until the next one. Items count
// from 1, so PickSelected[0] is unused.
extern int PickTop;
extern int PickCurrent;
extern std::array<bool, kMaxPickItems + 1> PickSelected;
extern KeyCode PickLastKey;
extern int PickLastIndex;

// The defaults, for a colour or a monochrome display.
void PickListInit();
// The settings and results as before any call, for tests.
void ResetPickList();

// Shows the items, each cut to `width` characters, and returns when an end
// key or Esc ends the list, with the screen beneath restored. With no items
// it returns at once as if abandoned.
void PickList(std::span<const std::string> items, int width);
