// Start-up and line-mode services of the screen.
#pragma once

// Records the mode found at start-up: the screen filling the device, at
// least 25 rows, and the normal cursor.
void InitScreenServices();
// 50 rows when the device shows at least 50, else 43 when it shows at least
// 43, else nothing changes. A mode asks for at least that many rows: the
// screen still fills a larger device. Changing the mode clears the screen.
void SetManyLines();
void SetNormalLines();
void RestoreStartMode();
// The device changed size: the screen follows it, keeping the cells that
// still fit, but never has fewer rows than the mode asks for.
void FitScreenToDevice();
// True when the device shows colours (the colour palette is the default).
bool ColourAdapter();

// Empties the screen, windows, slots and key state, and takes the blank
// screen of the device as the mode found at start-up, for tests.
void ResetScreenServices();
