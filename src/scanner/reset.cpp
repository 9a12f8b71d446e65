/*
 * Puts the output window and last exit status at their defaults.
 */
#include "scanner/reset.h"

#include "scanner/window.h"

void ResetScannerState() { ResetOutputWindow(); }
