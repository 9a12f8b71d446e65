// The scanner layer's state as a freshly loaded program has it.
#pragma once

// No output window and no program run.
void ResetScannerState();
