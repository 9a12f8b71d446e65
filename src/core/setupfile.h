// Setup files: one setup record each, byte for byte.
#pragma once

#include <string_view>

#include "core/setup.h"

// Writes the current setup; a file that cannot be written is fatal.
void WriteSetupFile(std::string_view path);
// Reads the first record's worth of bytes; false when the file cannot be
// opened or is shorter. `setup` is changed only on success.
bool ReadSetupFile(std::string_view path, SetupRecord& setup);
