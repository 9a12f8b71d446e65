// How the program ends: the screen given back, the fatal error box, the alarm.
#pragma once

#include <string_view>

constexpr int kExitNormal = 0;
constexpr int kExitBatchSetupFailure = 1;
constexpr int kExitCannotStart = 2;  // no usable terminal, a drive map that cannot be understood, or
                                     // a current directory on no drive
constexpr int kExitFatal = 255;
// Ended by a signal, or by the end of input as by SIGHUP: 128 + the signal.
constexpr int kExitSignalBase = 128;

// The saved-screen slot that holds the user's screen from before the desktop.
constexpr int kDosScreenSlot = 1;

// The user's screen from before the start back, the terminal released.
void GiveScreenBack();
// The screen given back and, in batch mode, the outcome on the console.
void PrintOutcome();
[[noreturn]] void FatalError(std::string_view message);
void AlarmBeep();
