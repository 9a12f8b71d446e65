#include "app/cmdline.h"

std::vector<std::string> ProgramArguments;

// Placeholder until the switches are read: parameters are ignored.
void ReadCommandLine() {}

// Placeholder until batch runs exist: nothing runs.
void RunBatch() {}
