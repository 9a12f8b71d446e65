// The whole content of a host file, for checking what the shell wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string FileText(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
