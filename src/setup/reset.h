// The setup layer's state as a freshly loaded program has it.
#pragma once

// The shell state and the current setup, all empty.
void ResetSetupState();
