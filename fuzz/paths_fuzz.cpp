// DOS paths typed or read from a setup or report, turned into host paths
// and back, and paths typed into a path dialog. Drive C: is a scratch tree;
// D: a drive that is not there.
// Input: the DOS path, then after a NUL a host path.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/paths.h"
#include "dos/typedpath.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tree = [] {
    std::filesystem::create_directories(fuzz::ScratchDir() / "c" / "Work" / "Sub");
    std::filesystem::create_directories(fuzz::ScratchDir() / "c" / "lower");
    return true;
  }();
  (void)tree;
  fuzz::FreshShell();
  const std::string c = (fuzz::ScratchDir() / "c").string();
  std::string problem;
  if (!LoadDriveMap("Zorvalink", "C=" + c + ";D:HD=" + c + "/nowhere", problem)) return 0;
  std::filesystem::current_path(c + "/Work");

  const auto parts = fuzz::SplitAtNul(data, size);
  const std::string_view dos = parts[0];
  std::string host;
  if (DosToHost(dos, host)) {
    // However many ".." a path holds, it stays on its drive.
    if (host != c && !host.starts_with(c + "/")) std::abort();
    (void)HostToDos(host);
  }
  (void)DriveOf(dos);
  (void)DirectoryOf(dos);
  (void)WithFinalBackslash(std::string(dos));
  (void)DosNameOf(dos);
  // What a path dialog keeps fits its field and never holds a "/", which
  // would start a switch in a command tail.
  const TypedPathForm typed = DosFormOfTypedPath(dos, 72);
  if (typed.Stored && (typed.DosPath.size() > 72 || typed.DosPath.find('/') != std::string::npos)) std::abort();
  if (parts.size() > 1) {
    (void)HostToDos(parts[1]);
    (void)AbsoluteHostPath(parts[1]);
  }
  return 0;
}
