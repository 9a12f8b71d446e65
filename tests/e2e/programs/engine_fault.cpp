// Misuses the menu engine or the input field engine on the real terminal,
// as no input to the shell can: a test then sees how an engine's fatal
// error gives the terminal back. Usage: engine_fault menu|fields
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/fields.h"
#include "menu/engine.h"
#include "screen/services.h"
#include "screen/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"

namespace {

MenuTopic gNothingToPick;

// A menu whose only pick is inactive has nothing to highlight.
void menuWithoutActivePicks() {
  MenuInit();
  MenuInitTopic(gNothingToPick, "", 0, 0);
  MenuAddPick(gNothingToPick, "~Nothing", false, 0, 1, nullptr);
  MenuSetDespatcher([](uint16_t&, uint8_t&) {});
  MenuRun(gNothingToPick);
}

// Fields run before any table was made.
void fieldsWithoutTables() { Run_Fields(1); }

}  // namespace

int main(int argc, char** argv) {
  const bool menu = argc == 2 && std::strcmp(argv[1], "menu") == 0;
  const bool fields = argc == 2 && std::strcmp(argv[1], "fields") == 0;
  if (!menu && !fields) {
    std::fprintf(stderr, "usage: engine_fault menu|fields\n");
    return 2;
  }
  std::string problem;
  if (!UseTerminalScreen("Zorvalink", problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  InitScreenServices();
  SaveScreen(kDosScreenSlot);
  FillArea(Rect{1, 1, kScreenCols, ScreenRows}, 7, 1, 0xB0);
  if (menu) menuWithoutActivePicks();
  else fieldsWithoutTables();
  return 1;  // the engine should have ended the program
}
