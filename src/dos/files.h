// Files named by DOS paths. Only this layer knows host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The host path for a DOS path.
std::string HostPath(std::string_view dosPath);

// Reads at most `limit` bytes from the start of a file; false when it cannot
// be opened.
bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes);
// Creates or empties the file and writes the bytes; false on any failure.
bool WriteWholeFile(std::string_view dosPath, std::string_view bytes);
bool PathExists(std::string_view dosPath);
// The file's modification time as a DOS packed date-time, in local time;
// false when the file cannot be found.
bool FileDosTime(std::string_view dosPath, uint32_t& packed);
