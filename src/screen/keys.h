// Key codes: ASCII for ordinary keys, 128 + BIOS scan code for extended keys.
#pragma once

#include <cstdint>

using KeyCode = uint8_t;

constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;
constexpr KeyCode kKeySpace = 32;

// Extended keys (LastKeyExtended is true for these).
constexpr KeyCode kKeyMouseUp = 128;
constexpr KeyCode kKeyMouseDown = 129;
constexpr KeyCode kKeyMouseLeft = 130;
constexpr KeyCode kKeyMouseRight = 131;
constexpr KeyCode kKeyMouseRightButton = 132;
constexpr KeyCode kKeyMouseLeftButton = 133;
constexpr KeyCode kKeyShiftTab = 143;
constexpr KeyCode kKeyAltI = 151;
constexpr KeyCode kKeyAltD = 160;
constexpr KeyCode kKeyAltE = 146;
constexpr KeyCode kKeyAltX = 173;
constexpr KeyCode kKeyF1 = 187;
constexpr KeyCode kKeyF2 = 188;
constexpr KeyCode kKeyF3 = 189;
constexpr KeyCode kKeyF10 = 196;
constexpr KeyCode kKeyHome = 199;
constexpr KeyCode kKeyUp = 200;
constexpr KeyCode kKeyPgUp = 201;
constexpr KeyCode kKeyLeft = 203;
constexpr KeyCode kKeyRight = 205;
constexpr KeyCode kKeyEnd = 207;
constexpr KeyCode kKeyDown = 208;
constexpr KeyCode kKeyPgDn = 209;
constexpr KeyCode kKeyIns = 210;
constexpr KeyCode kKeyDel = 211;
constexpr KeyCode kKeyCtrlLeft = 243;
constexpr KeyCode kKeyCtrlRight = 244;

// The KeyCode of an extended key from its BIOS scan code, or -1 when the
// key is one the keyboard service drops.
int ExtendedKeyFromScanCode(int scanCode);
