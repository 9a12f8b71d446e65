// The real terminal as the screen device: raw keys, the alternate screen,
// CP437 cells drawn as UTF-8, and the terminal given back on every exit.
#pragma once

#include <string>
#include <string_view>

// Checks that standard input and output are a terminal of at least 80 x 25
// and installs it as the screen device. Nothing is drawn until the first
// screen update. On failure returns false with a message for the user.
// `programName` is how the messages, and the notice of a terminal grown too
// small, name the program the user started.
bool UseTerminalScreen(std::string_view programName, std::string& problem);

// Gives back a terminal still held, then forgets it, for tests. The signal
// handlers stay installed; with no terminal held they leave it alone.
void ResetTerminalScreen();
