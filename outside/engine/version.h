// What the outside programs say of themselves.
#pragma once

#include <string>

constexpr const char* kOutsideVersion = "1.0";

// The ClamAV library's version, "1.4.6".
std::string EngineVersion();

// The usual first try of a Linux user: prints the usage or the version to
// stdout and returns true when the arguments are just "--help" or
// "--version", so the program ends with 0 without starting its work.
bool AnswerHelpOrVersion(int argc, char** argv, const char* programName, const char* usage);
