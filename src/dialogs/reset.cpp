/*
 * Gathers the separate resets of the dialog modules into one call, holding no state itself.
 */
#include "dialogs/reset.h"

#include "dialogs/fields.h"
#include "dialogs/help.h"
#include "dialogs/helphooks.h"
#include "dialogs/inputdialogs.h"
#include "dialogs/virusindex.h"

void ResetDialogsState() {
  ResetFieldEngine();
  HelpInit();
  ResetHelpTopic();
  ResetInputDialogs();
  ResetVirusIndex();
}
