// The colour table: 21 PC colour numbers used in foreground/background pairs.
#pragma once

#include <array>
#include <cstdint>

enum ColourEntry : uint8_t {
  MessageFore,
  MessageBack,
  MenuFore,
  MenuHotFore,
  MenuDisabledFore,
  MenuBack,
  SelectBack,
  SelectFore,
  WindowTextFore,
  WindowBorderFore,
  WindowBack,
  HelpTextFore,
  HelpTextBack,
  HelpLinkBack,
  HelpLinkFore,
  HelpSelectFore,
  HelpSelectBack,
  DesktopFore,
  DesktopBack,
  AlertFore,
  AlertBack,
};

constexpr int kColourEntries = 21;

extern std::array<uint8_t, kColourEntries> ColourTable;

// The colour screen's or the monochrome screen's defaults.
void SetDefaultColours(bool colourScreen);
// All entries 0, as before start-up sets them, for tests.
void ResetColours();

inline int Colour(ColourEntry entry) { return ColourTable[entry]; }
