/*
 * Draws a framed box with a centred title and text lines, then waits for keys: F1 opens help and
 * waits again, and any other key closes the box. The status line takes the box's own hint first
 * and the main menu's hint at the end, so the box suits only a caller that returns to the main
 * menu.
 */
#include "dialogs/about.h"

#include <string_view>

#include "dialogs/help.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"

namespace {

constexpr int kTextCol = 10;
constexpr int kTextWidth = 60;
constexpr int kTitleRowOffset = 7;
constexpr uint16_t kAboutHelp = 18;
constexpr const char* kAboutHint = " ~F1~ - Help  ~Esc~ - Finished";
constexpr std::string_view kTitle = "Zorvalink 1.40 English version";
// Below the title; the last stays empty.
constexpr std::string_view kAboutLines[] = {
    "",
    "A menu shell for command-line virus protection",
    "It runs SCAN, NETSCAN, CLEAN and VSUM for you",
    "Press F1 for help on any menu item or dialog",
    "Press any key to return to the menus",
    "",
};

void writeCentred(int row, std::string_view text) { WriteChars(kTextCol, row, CentreText(text, kTextWidth, ' ')); }

}  // namespace

void ShowAbout() {
  const int rowOffset = WindowRowOffset;
  ShowStatus(kAboutHint);
  OpenWindow(Rect{9, rowOffset + 5, 71, rowOffset + 14}, Colour(MessageFore), Colour(MessageBack),
             kShadowedSingleFrame);
  writeCentred(rowOffset + kTitleRowOffset, kTitle);
  // Starts on the title row because the loop steps down before it writes: the six lines land on
  // offsets 8 to 13, just above the frame at 14.
  int row = rowOffset + kTitleRowOffset;
  for (std::string_view line : kAboutLines) writeCentred(++row, line);
  while (GetKey() == kKeyF1) ShowHelp(kAboutHelp);
  CloseWindow();
  ShowStatus(kMainMenuHint);
}
