// How the program ends: the screen given back, the fatal error box, the alarm.
#pragma once

#include <string_view>

constexpr int kExitNormal = 0;
constexpr int kExitBatchSetupFailure = 1;
constexpr int kExitCannotStart = 2;  // no usable terminal, a drive map that cannot be understood, or
                                     // a current directory on no drive
// A batch run tells a cron job how its machine stands; interactive runs end
// with kExitNormal.
constexpr int kExitVirusesRemoved = 3;     // viruses found, and every one removed
constexpr int kExitVirusesLeft = 4;        // viruses found, and not every one removed
constexpr int kExitScanIncomplete = 5;     // the scan did not complete: no verdict
constexpr int kExitFieldEngineFault = 10;  // the input field engine was misused
constexpr int kExitMenuEngineFault = 11;   // the menu engine was misused
constexpr int kExitFatal = 255;
// Ended by a signal, or by the end of input as by SIGHUP: 128 + the signal.
constexpr int kExitSignalBase = 128;

// The saved-screen slot that holds the user's screen from before the desktop.
constexpr int kDosScreenSlot = 1;

// The user's screen from before the start back, the terminal released.
void GiveScreenBack();
// The screen given back and, in batch mode, the outcome on the console.
void PrintOutcome();
// How the run ends once the screen is given back: in batch mode, what the
// scan found and whether it completed.
int OutcomeExitCode();
[[noreturn]] void FatalError(std::string_view message);
void AlarmBeep();
