// The real terminal as the screen device: raw keys, the alternate screen,
// CP437 cells drawn as UTF-8, and the terminal given back on every exit.
#pragma once

#include <string>

// Checks that standard input and output are a terminal of at least 80 x 25
// and installs it as the screen device. Nothing is drawn until the first
// screen update. On failure returns false with a message for the user.
bool UseTerminalScreen(std::string& problem);

// Gives back a terminal still held, then forgets it, for tests. The signal
// handlers stay installed; with no terminal held they leave it alone.
void ResetTerminalScreen();
