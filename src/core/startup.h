// Start-up, the main sequence and every way of ending the program.
#pragma once

#include <string_view>

extern const char* const kTitle;

// The whole program: services, then the main sequence. Returns the exit code.
int Main(int argc, char** argv);
// The main sequence on services already installed (a test installs the
// headless screen). Returns the exit code.
int RunMainSequence();

void DrawDesktop();
void CheckVirusListStamp();
void ShutDown();
void PrintOutcome();
[[noreturn]] void FatalError(std::string_view message);
[[noreturn]] void BatchSetupFailure();
void AlarmBeep();

constexpr int kExitNormal = 0;
constexpr int kExitBatchSetupFailure = 1;
constexpr int kExitCannotStart = 2;  // no usable terminal, or a drive map that cannot be understood
constexpr int kExitFatal = 255;
