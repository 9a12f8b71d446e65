// Files named by DOS paths. Only this layer knows host paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads at most `limit` bytes from the start of a file; false when it cannot
// be opened.
bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes);
// Creates or empties the file and writes the bytes; false on any failure.
bool WriteWholeFile(std::string_view dosPath, std::string_view bytes);
// A regular file (not a directory) of that path exists.
bool RegularFileExists(std::string_view dosPath);
