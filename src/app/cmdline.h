// The command line and batch mode.
#pragma once

#include <string>
#include <vector>

// The program's parameters, without the program name.
extern std::vector<std::string> ProgramArguments;
// No parameters, for tests.
void ResetCommandLine();

// A Linux user's first try: "--help" or "--version" as the only parameter
// prints the usage or the version on standard output and returns true, so
// the shell ends with 0 before it looks at the drives or the terminal.
bool AnswerHelpOrVersion();
// Sets the shell state from the parameters; the last switch given wins.
void ReadCommandLine();
// True when a parameter starts batch mode, so the shell may run without a
// terminal; read before the screen is chosen.
bool CommandLineAsksForBatch();
// One scan with the loaded setup, without the menus.
void RunBatch();
// Ends the shell at once, as a reboot would end it: the terminal given
// back, no setup saved, nothing printed.
[[noreturn]] void WarmReboot();
