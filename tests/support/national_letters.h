// Letters a national keyboard types whose code-page-437 byte is also the
// low byte of a special key's code on the PC: Ç (mouse up), ü (mouse down),
// é (mouse left), ä (right button) and ¡ (Alt-X).
#pragma once

#include <vector>

#include "screen/keys.h"

inline const std::vector<KeyCode> kNationalLetters = {0x80, 0x81, 0x82, 0x84, 0xAD};
