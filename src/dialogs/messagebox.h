// A message that a dialog shows over itself, such as why it refused what
// was typed.
#pragma once

#include <string>
#include <vector>

// The lines (PC characters) in a box in the help colours, each too long a
// line broken at the box's edge, until a key is pressed.
void ShowMessageBox(const std::vector<std::string>& lines);
