#include "outside/walk/targets.h"

#include "dos/paths.h"
#include "screen/text.h"

namespace {

Target resolve(const std::string& given) {
  Target target;
  const std::string name = UpperCaseNational(given);
  if (name == "NUL") {
    target.Memory = true;
    target.Dos = "NUL";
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
  return target;
}

}  // namespace

std::string ShownPath(const std::string& hostPath) {
  const std::string dos = HostToDos(hostPath);
  return dos.empty() ? PrintableText(hostPath) : dos;
}

std::vector<Target> ResolveTargets(const std::vector<std::string>& given) {
  std::vector<Target> targets;
  for (const std::string& name : given) targets.push_back(resolve(name));
  return targets;
}
