// Text rules of the PC character set.
#pragma once

#include <string>
#include <string_view>

// a..z and the national small letters of the PC character set made capitals.
std::string UpperCaseNational(std::string_view text);
char UpperCaseNationalChar(char ch);
