/*
 * Answers "--version" and "--help" only when the option is the sole argument; for anything else it
 * prints nothing and returns false.
 */
#include "outside/engine/version.h"

#include <clamav.h>

#include <cstdio>
#include <cstring>

std::string EngineVersion() { return cl_retver(); }

bool AnswerHelpOrVersion(int argc, char** argv, const char* programName, const char* usage) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s (Zorvalink outside programs, ClamAV engine %s)\n", programName, kOutsideVersion,
                cl_retver());
    return true;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return true;
  }
  return false;
}
