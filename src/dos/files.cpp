#include "dos/files.h"

#include <sys/stat.h>

#include <fstream>

#include "dos/paths.h"

// A directory is no file to read: it cannot be opened as one.
bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes) {
  std::string host;
  struct stat info {};
  if (!DosToHost(dosPath, host) || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  bytes.assign(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool WriteWholeFile(std::string_view dosPath, std::string_view bytes) {
  std::string host;
  if (!DosToHost(dosPath, host)) return false;
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool RegularFileExists(std::string_view dosPath) {
  std::string host;
  struct stat info {};
  return DosToHost(dosPath, host) && stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
