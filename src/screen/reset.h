// The screen layer's state as a freshly loaded program has it.
#pragma once

// No device, a blank 25-row screen, no windows or slots, no key read, the
// colour table unset and no hang-up noted.
void ResetScreenState();
