// Start-up, the main sequence and every way of ending the program.
#pragma once

#include <string_view>

#include "setup/ending.h"

extern const char* const kTitle;

// The whole program: services, then the main sequence. Returns the exit code.
int Main(int argc, char** argv);
// The main sequence on services already installed (a test installs the
// headless screen). Returns the exit code.
int RunMainSequence();

void DrawDesktop();
// Forgets the size the desktop was drawn at, for tests.
void ResetDesktop();
void CheckVirusListStamp();
void ShutDown();
[[noreturn]] void BatchSetupFailure();

