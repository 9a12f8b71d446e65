// The virus list VIRLIST.TXT, a DOS text file of one line per virus: the
// rule that tells which lines name a virus the remover can clean. The
// shell's virus index and the outside programs' list viewer both read it so.
#pragma once

#include <cstddef>
#include <string_view>

// The mark counts only when it lies wholly within these columns (1-based).
constexpr std::string_view kRemovableMark = "Clean-Up";
constexpr size_t kRemovableMarkFirstColumn = 24;
constexpr size_t kRemovableMarkLastColumn = 43;

bool LineNamesRemovableVirus(std::string_view line);
