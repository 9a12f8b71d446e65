// The pick list's settings.
#pragma once

#include <bitset>
#include <cstdint>

#include "screen/keys.h"

using PickListHook = void (*)(KeyCode& key, int currentIndex);
using KeySet = std::bitset<256>;

struct PickListSettingsRecord {
  uint8_t ListX = 0;
  uint8_t ListY = 0;
  bool XIsLeft = true;
  uint8_t ListRows = 0;
  uint8_t ListWidth = 0;
  bool ListEscAllowed = true;
  uint8_t BoxStyle = 1;
  uint8_t BorderFg = 14;
  uint8_t BorderBg = 1;
  uint8_t HotFg = 15;
  uint8_t ListBg = 1;
  uint8_t NormalFg = 7;
  uint8_t HighlightFg = 15;
  uint8_t HighlightBg = 4;
  uint8_t LeftMark = 16;
  uint8_t RightMark = 17;
  uint8_t SelectMark = 251;
  bool ToggleAllowed = true;
  KeySet EndKeys;
  KeySet ToggleKeys;
  PickListHook ListHook = nullptr;
  bool KeepSelections = false;
};

extern PickListSettingsRecord PickListSettings;

// Room for a virus list of several thousand names.
constexpr int kMaxPickItems = 9999;

// The defaults, for a colour or a monochrome display.
void PickListInit();
