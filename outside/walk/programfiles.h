// What a program file is: a file that can carry code. An executable (PE/MZ,
// ELF, Mach-O, a script with "#!", any file with an execute bit, the DOS
// program and overlay extensions); an archive, compressed file or installer;
// a document that can hold macros or scripts (OLE2, Office Open XML,
// OpenDocument, RTF, PDF); HTML and mail. Everything else is a data file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "outside/walk/walk.h"

// The bytes of a file's start that decide its kind: the farthest mark, tar's
// "ustar", ends before this.
constexpr size_t kProgramHeadSize = 512;

// By the file's first bytes alone (at most kProgramHeadSize of them).
bool HoldsCode(std::string_view head);

// By the name, the execute bit and, when those do not tell, the contents. A
// file that cannot be read is a program file, so that its error is reported
// rather than passed over.
bool IsProgramFile(const WalkFile& file);
