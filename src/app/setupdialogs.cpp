#include "app/setupdialogs.h"

// Placeholders until the setup dialogs exist: nothing is saved or loaded.
void SaveSetupDialog() {}
void LoadSetupDialog() {}
