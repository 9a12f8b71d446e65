// A path typed where the shell asks for a DOS path, such as the path to
// scan. A user on Linux types a host path there as readily as a DOS one,
// but the field keeps a DOS path: its text goes into command tails, where
// "/" starts a switch.
//
// The text is a DOS path when it starts with a drive ("C:") or with "\"
// (the current drive's root), or when it holds no "/" at all ("GAMES",
// "..\TOOLS"). Otherwise it is a host path: one that starts with "/", "~"
// alone or "~/..." (the home directory), or a path relative to the current
// directory that holds a "/" ("./x", "../x", "games/old").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

bool IsTypedHostPath(std::string_view typed);

// What a typed path is stored as, or why it cannot be.
struct TypedPathForm {
  bool Stored = false;
  std::string DosPath;
  std::vector<std::string> Problem;  // lines in PC characters, when refused
};

// The form of a typed path (in PC characters, as a field holds it) in a
// field of `capacity` characters:
// - a DOS path stays as it is, but with "\" for every "/";
// - a host path becomes the DOS path of the drive whose directory holds it
//   (the deepest one when drives nest), each name below in its DOS form.
//   Names are looked up without regard to case, as a field gives capitals.
// Refused, with the reason and how to go on: a host path no drive holds, a
// name with a character the PC set lacks or with a "\", a DOS form longer
// than the field.
TypedPathForm DosFormOfTypedPath(std::string_view typed, size_t capacity);
