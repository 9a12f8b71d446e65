// Help topics written as sources and compiled by the shell's own help
// compiler, for tests of the compiler and of the viewer.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/file_text.h"

struct HelpBuild {
  int ExitCode = -1;
  std::string Messages;  // what the compiler printed on stderr
};

inline std::string HelpSourceName(int topic) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.txt", topic);
  return name;
}

// Writes `dir`/help/NNN.txt for every topic and runs the compiler in `dir`,
// which makes `dir`/ZORVALIN.HLP.
inline HelpBuild CompileHelp(const std::filesystem::path& dir, const std::map<int, std::string>& topics) {
  std::filesystem::remove_all(dir / "help");
  std::filesystem::remove(dir / "ZORVALIN.HLP");
  std::filesystem::create_directories(dir / "help");
  for (const auto& [topic, text] : topics)
    std::ofstream(dir / "help" / HelpSourceName(topic), std::ios::binary) << text;
  const std::string command =
      "cd '" + dir.string() + "' && '" ZORVALINK_HELPC "' help ZORVALIN.HLP 2>messages.txt >/dev/null";
  const int status = std::system(command.c_str());
  return HelpBuild{WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText((dir / "messages.txt").string())};
}
