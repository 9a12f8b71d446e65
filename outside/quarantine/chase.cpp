/*
 * Splits a path into names and opens the directories they lead through, each relative to the one
 * before. On failure the result still holds the deepest directory reached, with the error and the
 * index of the name that stopped the walk.
 */
#include "outside/quarantine/chase.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace {

constexpr mode_t kPrivateDirectory = 0700;

bool isLinkAt(int at, const std::string& name) {
  struct stat info {};
  return fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

bool PathNames(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  size_t start = 0;
  // "/a//b/" gives "a" and "b"; the slashes leave empty names, which are skipped.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "..") return false;
    if (!name.empty() && name != ".") names.push_back(name);
    start = end + 1;
  }
  return true;
}

DirectoryChase ChaseDirectories(Descriptor start, const std::vector<std::string>& names, int flags, bool create) {
  DirectoryChase chase;
  chase.Last = std::move(start);
  struct stat info {};
  if (!chase.Last.Valid() || fstat(chase.Last.Get(), &info) != 0) {
    chase.Error = errno;
    return chase;
  }
  chase.Seen.push_back(info);
  const int openFlags = flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  for (size_t i = 0; i < names.size(); ++i) {
    Descriptor next(openat(chase.Last.Get(), names[i].c_str(), openFlags));
    if (!next.Valid() && errno == ENOENT && create) {
      // EEXIST means another process made the name since the open failed. The second open still
      // refuses a link put there.
      if (mkdirat(chase.Last.Get(), names[i].c_str(), kPrivateDirectory) != 0 && errno != EEXIST) {
        chase.Error = errno;
        chase.MissingAt = i;
        return chase;
      }
      next.Reset(openat(chase.Last.Get(), names[i].c_str(), openFlags));
    }
    if (!next.Valid() || fstat(next.Get(), &info) != 0) {
      chase.Error = errno;
      // errno is saved first, since this check may overwrite it. The error alone does not tell a
      // link from a plain file.
      chase.Link = isLinkAt(chase.Last.Get(), names[i]);
      chase.MissingAt = i;
      return chase;
    }
    chase.Last = std::move(next);
    chase.Seen.push_back(info);
  }
  chase.MissingAt = names.size();
  return chase;
}
