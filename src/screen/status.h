// The hint line on the last screen row.
#pragma once

#include <string_view>

// A "~" switches between the plain and the highlight colour and is not shown.
void ShowStatus(std::string_view text);
// The same from a column on, the rest of the row left as it is.
void ShowStatusAt(int col, std::string_view text);
// The columns a hint takes: its text without the "~".
int HintWidth(std::string_view text);

// The two menu hints that many screens put back.
extern const char* const kMainMenuHint;
extern const char* const kSubMenuHint;
// The hint while a dialog's text fields are edited.
extern const char* const kFieldHint;
// The hint of a list that offers one choice.
extern const char* const kListHint;
