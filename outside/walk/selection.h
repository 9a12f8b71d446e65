// Which files a scan or a clean reads: program files by default (see
// programfiles.h), every file with /A, and the extensions of /E.
#pragma once

#include <string>
#include <vector>

#include "outside/tail/tail.h"
#include "outside/walk/walk.h"

struct FileSelection {
  bool AllFiles = false;
  std::vector<std::string> Extensions;  // in capitals
};

FileSelection SelectionFrom(const CommandTail& tail);
bool IsSelected(const FileSelection& selection, const WalkFile& file);
