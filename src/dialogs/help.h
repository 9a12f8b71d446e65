// The help viewer's colours.
#pragma once

#include <cstdint>

struct HelpColoursRecord {
  uint8_t TextFg = 0;
  uint8_t TextBg = 3;
  uint8_t LinkFg = 7;
  uint8_t LinkBg = 3;
  uint8_t SelectFg = 15;
  uint8_t SelectBg = 1;
};

extern HelpColoursRecord HelpColours;

void HelpInit();

// Shows help at a topic; the one way into help.
void ShowHelp(int topic);
