#include "dos/files.h"

#include <fstream>
#include <sys/stat.h>
#include <time.h>

#include "core/setup.h"

// Placeholder translation until drive letters are mapped: drive C: (or no
// drive) is the host's root or current directory, "\" separates names.
std::string HostPath(std::string_view dosPath) {
  std::string host;
  if (dosPath.size() >= 2 && dosPath[1] == ':') dosPath.remove_prefix(2);
  for (char ch : dosPath) host.push_back(ch == '\\' ? '/' : ch);
  return host.empty() ? "." : host;
}

bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes) {
  std::ifstream in(HostPath(dosPath), std::ios::binary);
  if (!in) return false;
  bytes.assign(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool WriteWholeFile(std::string_view dosPath, std::string_view bytes) {
  std::ofstream out(HostPath(dosPath), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool PathExists(std::string_view dosPath) {
  struct stat info {};
  return stat(HostPath(dosPath).c_str(), &info) == 0;
}

bool FileDosTime(std::string_view dosPath, uint32_t& packed) {
  struct stat info {};
  if (stat(HostPath(dosPath).c_str(), &info) != 0) return false;
  tm local{};
  localtime_r(&info.st_mtime, &local);
  packed = PackDosDateTime(DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec});
  return true;
}
