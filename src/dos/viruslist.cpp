/*
 * Only the part of the line inside the mark's columns is searched.
 */
#include "dos/viruslist.h"

bool LineNamesRemovableVirus(std::string_view line) {
  // Beyond the line's end substr would throw; a shorter line holds no mark.
  if (line.size() < kRemovableMarkFirstColumn) return false;
  const size_t width = kRemovableMarkLastColumn - kRemovableMarkFirstColumn + 1;
  return line.substr(kRemovableMarkFirstColumn - 1, width).find(kRemovableMark) != std::string_view::npos;
}
