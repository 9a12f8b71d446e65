/*
 * Clears the shell state and the current setup together.
 */
#include "setup/reset.h"

#include "setup/setup.h"
#include "setup/state.h"

void ResetSetupState() {
  ResetShellState();
  ResetCurrentSetup();
}
