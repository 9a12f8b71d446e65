// Key codes. A typed character is its code-page-437 byte, 0..255. A special
// key (a function or cursor key, an Alt key, a mouse event) carries
// kSpecialKey above the PC keyboard's own code for it (128 + BIOS scan code;
// 128..133 for the mouse), so no special key ever equals a typed character:
// typing «é» (0x82) is never a mouse click, typing «¡» (0xAD) never Alt-X.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

constexpr KeyCode kSpecialKey = 0x100;
// Every KeyCode is below this: a table indexed by key needs this many rows.
constexpr int kKeyCodeCount = 0x200;

constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;
constexpr KeyCode kKeySpace = 32;

constexpr KeyCode kKeyMouseUp = kSpecialKey + 128;
constexpr KeyCode kKeyMouseDown = kSpecialKey + 129;
constexpr KeyCode kKeyMouseLeft = kSpecialKey + 130;
constexpr KeyCode kKeyMouseRight = kSpecialKey + 131;
constexpr KeyCode kKeyMouseRightButton = kSpecialKey + 132;
constexpr KeyCode kKeyMouseLeftButton = kSpecialKey + 133;
constexpr KeyCode kKeyShiftTab = kSpecialKey + 143;
constexpr KeyCode kKeyAltI = kSpecialKey + 151;
constexpr KeyCode kKeyAltD = kSpecialKey + 160;
constexpr KeyCode kKeyAltE = kSpecialKey + 146;
constexpr KeyCode kKeyAltX = kSpecialKey + 173;
constexpr KeyCode kKeyF1 = kSpecialKey + 187;
constexpr KeyCode kKeyF2 = kSpecialKey + 188;
constexpr KeyCode kKeyF3 = kSpecialKey + 189;
constexpr KeyCode kKeyF10 = kSpecialKey + 196;
constexpr KeyCode kKeyHome = kSpecialKey + 199;
constexpr KeyCode kKeyUp = kSpecialKey + 200;
constexpr KeyCode kKeyPgUp = kSpecialKey + 201;
constexpr KeyCode kKeyLeft = kSpecialKey + 203;
constexpr KeyCode kKeyRight = kSpecialKey + 205;
constexpr KeyCode kKeyEnd = kSpecialKey + 207;
constexpr KeyCode kKeyDown = kSpecialKey + 208;
constexpr KeyCode kKeyPgDn = kSpecialKey + 209;
constexpr KeyCode kKeyIns = kSpecialKey + 210;
constexpr KeyCode kKeyDel = kSpecialKey + 211;
constexpr KeyCode kKeyCtrlLeft = kSpecialKey + 243;
constexpr KeyCode kKeyCtrlRight = kSpecialKey + 244;

constexpr bool IsSpecialKey(KeyCode key) { return key >= kSpecialKey; }
// A typed character: its code-page-437 byte.
constexpr bool IsTypedKey(KeyCode key) { return key < kSpecialKey; }
constexpr char TypedChar(KeyCode key) { return static_cast<char>(key & 0xFF); }
constexpr KeyCode KeyFromChar(char ch) { return static_cast<uint8_t>(ch); }

// The KeyCode of a special key from its BIOS scan code, or -1 when the key
// is one the keyboard service drops.
int ExtendedKeyFromScanCode(int scanCode);
