/*
 * Turns the paths given for a load into one record per signature file, for reports.
 * DescribeDatabases expands each path, a directory through the ending test the engine also uses,
 * and hands every file to DescribeDatabaseFile. That takes the date from the file system first and
 * then lets a signed header replace it. No state is kept between calls, and a file's signatures
 * are not loaded here.
 */
#include "outside/engine/databases.h"

#include <clamav.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>

#include "screen/text.h"

namespace {

namespace fs = std::filesystem;

// The file names libclamav loads by their ending; anything else it skips.
constexpr std::string_view kDatabaseEndings[] = {
    ".cvd", ".cld", ".cud", ".db",  ".hdb", ".hdu", ".fp",  ".sfp",  ".mdb",  ".mdu", ".hsb",  ".hsu", ".msb",
    ".msu", ".ndb", ".ndu", ".ldb", ".ldu", ".sdb", ".zmd", ".rmd",  ".idb",  ".cdb", ".gdb",  ".pdb", ".wdb",
    ".cbc", ".ftm", ".cfg", ".crb", ".cat", ".ioc", ".yar", ".yara", ".pwdb", ".ign", ".ign2", ".imp", ".info"};

// The signed containers whose 512-byte head names version and build time.
constexpr std::string_view kHeaderEndings[] = {".cvd", ".cld", ".cud"};

std::string lowered(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool endsWithAny(std::string_view path, std::span<const std::string_view> endings) {
  const std::string name = lowered(fs::path(path).filename().string());
  // The name must be longer than the ending: "MAIN.CVD" matches ".cvd", a file named just ".cvd"
  // does not.
  return std::ranges::any_of(
      endings, [&](std::string_view ending) { return name.size() > ending.size() && name.ends_with(ending); });
}

// The header's own version and build time; false when it has none.
bool readHeader(const std::string& path, DatabaseFile& file) {
  cl_cvd* head = cl_cvdhead(path.c_str());
  if (head == nullptr) return false;
  file.Version = std::to_string(head->version);
  if (head->stime != 0) file.Date = head->stime;
  cl_cvdfree(head);
  return true;
}

}  // namespace

bool HasDatabaseEnding(std::string_view path) { return endsWithAny(path, kDatabaseEndings); }

// Case counts here, unlike in the ending test: "virsig.ndb" is not own.
bool IsOwnDatabase(std::string_view fileName) { return fileName == "VIRSIG.NDB" || fileName == "ZORVALIN.DAT"; }

DatabaseFile DescribeDatabaseFile(const std::string& path) {
  DatabaseFile file;
  file.Path = path;
  file.Name = PrintableText(fs::path(path).filename().string());
  file.Own = IsOwnDatabase(fs::path(path).filename().string());
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) file.Date = info.st_mtime;
  // Must follow the stat, whose time stays when the header is unreadable or its build time is 0.
  if (endsWithAny(path, kHeaderEndings)) readHeader(path, file);
  return file;
}

std::vector<DatabaseFile> DescribeDatabases(const std::vector<std::string>& paths) {
  std::vector<DatabaseFile> files;
  for (const std::string& path : paths) {
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      // A file named directly skips the ending test, so ZORVALIN.DAT is described here but passed
      // over inside a directory.
      if (fs::exists(path, error)) files.push_back(DescribeDatabaseFile(path));
      continue;
    }
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator(path, error))
      if (entry.is_regular_file(error) && HasDatabaseEnding(entry.path().string()))
        inside.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
    std::ranges::sort(inside);
    for (const std::string& one : inside) files.push_back(DescribeDatabaseFile(one));
  }
  return files;
}
