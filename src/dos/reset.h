// The DOS layer's state as a freshly loaded program has it.
#pragma once

// The default drive map, the host's own mount table and no directory
// listings kept or counted.
void ResetDosState();
