// The command tail of the validation-code functions.
#pragma once

#include <optional>
#include <string>

enum class AvFunction { AddAv, RemoveAv, SearchWithoutRdAv, AddRdAv, RemoveRdAv };

// The function's own switch, with the check file or the optional
// ZORVALIN.NAV / ZORVALIN.NAG of the current directory where it takes one.
std::string AvFunctionSwitch(AvFunction function);
// The scanner's tail for a function switch with the current setup; none
// when the scan target is memory only, where the functions do nothing.
std::optional<std::string> AvCommandTail(const std::string& functionSwitch);
