// Setup files: one setup record each, byte for byte.
#pragma once

#include <string_view>

#include "setup/setup.h"

// Writes the current setup; false when it could not be written.
bool SaveSetupFile(std::string_view path);
// Writes the current setup; a file that cannot be written is fatal.
void WriteSetupFile(std::string_view path);
enum class SetupFileRead { Read, CannotOpen, TooShort };

// Reads the first record's worth of bytes; a longer file is read the same
// way. `setup` is changed only when the whole record was read.
SetupFileRead ReadSetupFile(std::string_view path, SetupRecord& setup);
