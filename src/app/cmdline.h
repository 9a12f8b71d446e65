// The command line and batch mode.
#pragma once

#include <string>
#include <vector>

// The program's parameters, without the program name.
extern std::vector<std::string> ProgramArguments;

void ReadCommandLine();
void RunBatch();
