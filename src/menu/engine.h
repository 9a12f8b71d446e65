// The nested menu engine's settings.
#pragma once

#include <cstdint>

#include "screen/keys.h"

using MenuKeyHook = void (*)(KeyCode& key, uint16_t code);
using MenuDespatcher = void (*)(uint16_t& code, uint8_t& action);

struct MenuSettingsRecord {
  uint8_t TopX = 0;
  uint8_t TopY = 0;
  bool OpenRight = true;
  bool EscEndsRun = true;
  uint8_t BoxStyle = 1;
  uint8_t BorderFg = 14;
  uint8_t BorderBg = 1;
  uint8_t HotFg = 15;
  uint8_t MenuBg = 1;
  uint8_t NormalFg = 7;
  uint8_t InactiveFg = 0;
  uint8_t HighlightFg = 15;
  uint8_t HighlightBg = 4;
  uint8_t LeftMark = 16;
  uint8_t RightMark = 17;
  MenuKeyHook KeyHook = nullptr;
  MenuDespatcher Despatcher = nullptr;
  bool DespatcherSet = false;
};

extern MenuSettingsRecord MenuSettings;

// The defaults, for a colour or a monochrome display.
void MenuInit();
