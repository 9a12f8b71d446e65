// The menu layer's state as a freshly loaded program has it.
#pragma once

// No menus or picks, the engines' settings as declared and no pick list
// results.
void ResetMenuState();
