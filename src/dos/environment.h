// The environment and the running program, in DOS terms.
#pragma once

#include <string>
#include <string_view>

// The variable's value, "" when unset.
std::string EnvironmentValue(std::string_view name);
// Where temporary files go: TMPDIR, else /tmp.
std::string TemporaryDirectory();
// A directory given in DOS form ("D:\SHELL") or as an absolute host path
// ("/opt/shell"), in DOS form; "" when a host path lies outside every drive.
std::string DosDirectoryFrom(std::string_view value);
// The DOS path of the running program's own file, "" when no drive holds it.
std::string RunningProgramPath();
// The current directory holds the running program's own file.
bool ProgramInCurrentDirectory();
