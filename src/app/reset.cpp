/*
 * Puts the shell's shared state back to its starting values by calling the reset of one layer
 * after another.
 */
#include "app/reset.h"

#include "app/cmdline.h"
#include "app/startup.h"
#include "dialogs/reset.h"
#include "dos/reset.h"
#include "menu/reset.h"
#include "scanner/reset.h"
#include "screen/reset.h"
#include "setup/reset.h"

void ResetShell() {
  ResetCommandLine();
  ResetDesktop();
  ResetScannerState();
  ResetDialogsState();
  ResetMenuState();
  ResetSetupState();
  ResetDosState();
  ResetScreenState();
}
