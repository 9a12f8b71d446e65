// The signature databases a load stands for, each with its name, version
// and date, so that a report can say what a clean result is worth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DatabaseFile {
  std::string Path;     // on the host
  std::string Name;     // the file's own name
  std::string Version;  // from a .cvd/.cld header; "" for a plain signature file
  int64_t Date = 0;     // the header's build time, else the file's modification time (seconds)
  bool Own = false;     // Zorvalink's built-in test and demo signatures
};

// True for a file name libclamav loads (it picks the parser by the ending).
bool HasDatabaseEnding(std::string_view path);

// Zorvalink's own signature files, VIRSIG.NDB and ZORVALIN.DAT: test and
// demo signatures that find test files, never real viruses.
bool IsOwnDatabase(std::string_view fileName);

// One file; a .cvd, .cld or .cud gives the version and build time of its
// header when the header can be read.
DatabaseFile DescribeDatabaseFile(const std::string& path);

// The database files each path stands for: a file itself, a directory the
// database files in it, by name. Paths that cannot be read give nothing.
std::vector<DatabaseFile> DescribeDatabases(const std::vector<std::string>& paths);
