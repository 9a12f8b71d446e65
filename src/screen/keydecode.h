// Terminal input bytes to KeyCodes.
#pragma once

#include <cstddef>
#include <string_view>

struct DecodedKey {
  int Code = -1;  // a KeyCode, or -1 when the bytes were dropped
  int Col = 0;    // the pointer's cell, for a mouse key; 0 otherwise
  int Row = 0;
};

// Decodes the first key at the start of `input` (which is not empty).
// Returns how many bytes it used. Returns 0 when `input` is only the start
// of a longer sequence and `moreMayFollow` is true: the caller then waits for
// more bytes, and calls again with `moreMayFollow` false once none arrive
// within the escape timeout (a lone Esc is then Esc).
// Sequences that name no key the shell knows are used up with Code = -1.
size_t DecodeKey(std::string_view input, bool moreMayFollow, DecodedKey& key);
