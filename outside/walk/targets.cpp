#include "outside/walk/targets.h"

#include <sys/stat.h>

#include "dos/paths.h"
#include "screen/text.h"

namespace {

Target resolve(const std::string& given) {
  Target target;
  const std::string name = UpperCaseNational(given);
  if (name == "NUL") {
    target.Memory = true;
    target.Dos = "NUL";
    target.Shown = target.Dos;
    return target;
  }
  // A drive alone stands for its root here; DOS would take that drive's
  // current directory, which the host does not keep.
  const std::string dos = name == "." || name == ".\\"              ? DosCurrentDirectory()
                          : (name.size() == 2 && name[1] == ':') ? name + "\\"
                                                                 : given;
  target.Dos = dos;
  target.Found = DosToHost(dos, target.Host);
  if (target.Found) {
    const std::string canonical = HostToDos(target.Host);
    if (!canonical.empty()) target.Dos = canonical;
  }
  target.Shown = target.Found ? ShownPath(target.Host) : target.Dos;
  return target;
}

// A host path is taken as it stands, case and all; the walk reports one
// that is not there.
Target resolveHost(const std::string& hostPath) {
  Target target;
  target.Host = AbsoluteHostPath(hostPath);
  target.Dos = HostToDos(target.Host);
  target.Shown = ShownPath(target.Host);
  struct stat info {};
  target.Found = lstat(target.Host.c_str(), &info) == 0;
  return target;
}

}  // namespace

std::vector<Target> ResolveTargets(const std::vector<std::string>& given, const std::vector<std::string>& hostPaths) {
  std::vector<Target> targets;
  for (const std::string& name : given) targets.push_back(resolve(name));
  for (const std::string& path : hostPaths) targets.push_back(resolveHost(path));
  return targets;
}
