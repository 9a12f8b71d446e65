// Hypertext help: one screen of text per topic with links between topics,
// read from the shell's help file.
#pragma once

#include <cstdint>
#include <string>

struct HelpColoursRecord {
  uint8_t TextFg = 0;
  uint8_t TextBg = 3;
  uint8_t LinkFg = 7;
  uint8_t LinkBg = 3;
  uint8_t SelectFg = 15;
  uint8_t SelectBg = 1;
};

extern HelpColoursRecord HelpColours;

// The viewer's colours as declared, at start-up and after a reset.
void HelpInit();

// Shows help at a topic; the one way into help. The screen, status line
// included, is as it was afterwards, and the cursor is hidden.
void ShowHelp(int topic);

// Runs the viewer on base + ".HLP" with its window `rowOffset` rows down.
// False when the file does not exist or the first topic cannot be shown.
bool RunHelpViewer(std::string base, uint8_t topic, int rowOffset);
