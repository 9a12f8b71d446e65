// Start-up and line-mode services of the screen.
#pragma once

// Records the mode found at start-up: 25 rows and the normal cursor.
void InitScreenServices();
// 50 rows when the device shows at least 50, else 43 when it shows at least
// 43, else nothing changes. Changing the mode clears the screen.
void SetManyLines();
void SetNormalLines();
void RestoreStartMode();
// True when the device shows colours (the colour palette is the default).
bool ColourAdapter();

// Empties the screen, windows, slots and key state, and takes the blank
// 25-row screen as the mode found at start-up, for tests.
void ResetScreenServices();
