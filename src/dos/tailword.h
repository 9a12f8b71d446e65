// One word of a DOS command tail: a path that holds a blank stands between
// double quotes, so that the program it is handed to keeps it whole, as a
// DOS C start-up splits a tail.
#pragma once

#include <string>
#include <string_view>

std::string TailWord(std::string_view word);
