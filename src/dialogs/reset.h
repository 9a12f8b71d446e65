// The dialogs layer's state as a freshly loaded program has it.
#pragma once

// No field tables, the help colours as declared, help topic 0, no tag being
// edited and no virus index counted.
void ResetDialogsState();
