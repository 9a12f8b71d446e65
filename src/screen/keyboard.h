// Key reading.
#pragma once

#include <string_view>

#include "screen/keys.h"

struct MousePosition {
  int Col = 0;
  int Row = 0;
};

// The cell the pointer was on when the last key came from the mouse; {0, 0}
// after any other key.
MousePosition LastMousePosition();
// No key read yet, for tests.
void ResetKeyboard();

KeyCode GetKey();
// GetKey that gives up, returning false, when the screen changes size while
// it waits: for a caller that then draws itself anew at the new size.
bool GetKeyUntilResize(KeyCode& key);
// Waits up to `ms` in steps of 100 ms; a key ends the wait and is used up.
void WaitOrKey(int ms);
// Shows one line, waits for a key, puts the cells back and returns the key.
KeyCode FlashLine(int col, int row, int fore, int back, std::string_view text);
// Sounds the bell once.
void Beep();
