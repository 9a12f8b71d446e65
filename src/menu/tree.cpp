#include "menu/tree.h"

#include "core/state.h"
#include "screen/keyboard.h"
#include "screen/status.h"

// Placeholder until the menus exist: nothing to build.
void BuildMenuTree() {}

// Placeholder until the menus exist: keys are read until Alt-X.
void RunMenuBar() {
  ShowStatus(" ~Alt-X~ - Exit");
  while (!ExitRequested) {
    if (GetKey() == kKeyAltX && LastKeyExtended) ExitRequested = true;
  }
}
