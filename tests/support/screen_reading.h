// Reading the headless screen as a user would, and running a screen until
// its scripted keys run out.
#pragma once

#include <string>
#include <string_view>

#include "screen/headless.h"
#include "screen/video.h"

// The status row as the user reads it: the hint without its "~" marks,
// blanks to the end of the row.
inline std::string ShownHint(std::string_view hint) {
  std::string shown;
  for (char ch : hint)
    if (ch != '~') shown.push_back(ch);
  shown.resize(kScreenCols, ' ');
  return shown;
}

inline std::string StatusRow() { return RowChars(ScreenRows, 1, kScreenCols); }

// False when `run` was still waiting for a key once the script ran out.
template <class Run>
bool EndsBeforeKeysRunOut(Run run) {
  try {
    run();
    return true;
  } catch (const HeadlessKeysExhausted&) {
    return false;
  }
}
