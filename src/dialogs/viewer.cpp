#include "dialogs/viewer.h"

// Placeholders until the viewer exists: nothing is shown.
void ViewVirusList() {}
void ViewScanReport() {}
void ViewCleanReport() {}
