// ZORVALIN.CFG, the colour table, as start-up reads it, and the boxes,
// menus and help drawn in its colours.
#include <cstdlib>
#include <string>

#include "app/config.h"
#include "dialogs/help.h"
#include "fuzz_support.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The outside programs are looked for along PATH; an empty one keeps each
  // run to the colour file.
  static const bool noPath = [] { return setenv("PATH", "", 1) == 0 && unsetenv("ZORVALIN") == 0; }();
  (void)noPath;
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  MenuInit();
  PickListInit();
  HelpInit();
  WorkDir = "C:\\";
  fuzz::WriteScratchFile("ZORVALIN.CFG", fuzz::AsText(data, size));
  LoadConfiguration();

  OpenWindow(Rect{10, 5, 70, 20}, MenuSettings.Box.BorderFg, MenuSettings.Box.BorderBg, MenuSettings.Box.BoxStyle);
  WriteAt(12, 6, Colour(WindowTextFore), Colour(WindowBack), "Colours");
  FillArea(Rect{1, 1, kScreenCols, 1}, Colour(DesktopFore), Colour(DesktopBack), 0xB0);
  SetAreaColour(Rect{12, 8, 40, 8}, HelpColours.LinkFg, HelpColours.LinkBg);
  ShowStatus(" ~F1~ - Help  ~Esc~ - Quit");
  CloseWindow();
  return 0;
}
