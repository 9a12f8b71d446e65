// A screen with no device, for tests and for runs without a terminal: keys
// come from a script, and the cells can be read back as text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/keys.h"

// Thrown when the program waits for a key the script does not hold, so a
// test fails instead of hanging.
struct HeadlessKeysExhausted : std::runtime_error {
  HeadlessKeysExhausted() : std::runtime_error("the key script ran out") {}
};

// Installs the headless device and resets the screen services. It shows
// 80 x 25 and can switch to `deviceRows` rows.
void UseHeadlessScreen(int deviceRows = 50, bool colour = true);
// The device becomes a terminal window of that size, as if the user had
// resized it: the screen follows at once.
void SetHeadlessSize(int cols, int rows);

// The same device for a run with nobody at a terminal (batch mode from a
// script): nothing is shown and every key wait gets Esc at once.
void UseUnattendedScreen();

// Queues a key: a typed code-page-437 character or a special key.
void PushKey(KeyCode code);
void PushText(std::string_view plainKeys);
// Queues a mouse button pressed with the pointer on a cell.
void PushClick(int col, int row, KeyCode button = kKeyMouseLeftButton);
// Queues a resize of the window, which happens when the program reads its
// way to it, and wakes that read as a real resize does.
void PushResize(int cols, int rows);
int PendingKeys();

// One screen row as UTF-8, or the whole screen, rows joined by "\n".
std::string RowText(int row);
std::string ScreenText();
// The CP437 characters of columns col1..col2 of a row.
std::string RowChars(int row, int col1, int col2);

int BellCount();
// Frames shown since the last key was read.
int PresentsSinceLastKey();
int SuspendCount();
int ResumeCount();
// Bytes the keyboard sends to a child program while it runs.
void TypeForChild(std::string_view bytes);
bool DeviceReleased();

// No keys, counts or pipe left; the device stays installed if it was.
void ResetHeadlessDevice();
