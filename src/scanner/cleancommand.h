// What the remover is given on its command line.
#pragma once

#include <string>

// The tail for a Clean run with the current setup.
std::string BuildCleanCommand();
