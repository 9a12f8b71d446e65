#include "menu/reset.h"

#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"

// The menus let go of their picks before the engine drops them.
void ResetMenuState() {
  ResetMenuTree();
  ResetMenuEngine();
  ResetPickList();
}
