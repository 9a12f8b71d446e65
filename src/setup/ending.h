// How the program ends: the screen given back, the fatal error box, the alarm.
#pragma once

#include <string_view>

constexpr int kExitNormal = 0;
constexpr int kExitBatchSetupFailure = 1;
constexpr int kExitCannotStart = 2;  // no usable terminal, or a drive map that cannot be understood
constexpr int kExitFatal = 255;

// The saved-screen slot that holds the user's screen from before the desktop.
constexpr int kDosScreenSlot = 1;

void PrintOutcome();
[[noreturn]] void FatalError(std::string_view message);
void AlarmBeep();
