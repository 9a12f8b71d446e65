// The frame style and colours a menu box and a pick-list window share:
// both engines hold one, and the program fills it once from its colour
// table for both.
#pragma once

#include <cstdint>

struct BoxColoursRecord {
  uint8_t BoxStyle = 1;  // as the window service takes it
  uint8_t BorderFg = 14;
  uint8_t BorderBg = 1;
  uint8_t HotFg = 15;
  uint8_t PickBg = 1;  // the rows of picks or items
  uint8_t NormalFg = 7;
  uint8_t HighlightFg = 15;
  uint8_t HighlightBg = 4;
};

// The defaults, for a colour or a monochrome display.
BoxColoursRecord DefaultBoxColours();
