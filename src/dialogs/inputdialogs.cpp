#include "dialogs/inputdialogs.h"

// Placeholders until input fields exist: nothing is edited.
void EditScanPath() {}
void EditCleanPath() {}
void EditExternalRdFileName() {}
void EditScanExtensions() {}
void EditCleanExtensions() {}
void EditVirusName() {}
