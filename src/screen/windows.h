// Windows that keep what they cover, and whole-screen save slots.
#pragma once

#include <string>

#include "screen/video.h"

constexpr int kMaxWindows = 10;
constexpr int kScreenSlots = 10;
constexpr uint8_t kShadowAttr = 8;
// The frame style of every box the shell opens: a single line with a shadow.
constexpr int kShadowedSingleFrame = 6;

// Styles 5..9 draw box style - 5 with a drop shadow; other styles draw the
// plain box. An eleventh window does nothing.
void OpenWindow(const Rect& box, int fore, int back, int style);
// The same, but the frame grows from the centre first.
void OpenGrowingWindow(const Rect& box, int fore, int back, int style);
void CloseWindow();
int OpenWindowCount();

// A window its caller keeps instead of the stack, for an engine that nests
// boxes of its own deeper than the stack goes (the menus, fourteen deep).
// It is drawn and covers exactly what a window on the stack would.
struct HeldWindow {
  Rect Covered;  // the box, and its shadow where it casts one
  std::string Cells;
};
HeldWindow OpenHeldWindow(const Rect& box, int fore, int back, int style);
void CloseHeldWindow(const HeldWindow& window);
// The frame, the cleared inside and the shadow of an open window, again.
void DrawWindowFrame(const Rect& box, int fore, int back, int style);

void SaveScreen(int slot);
void RestoreScreen(int slot);
void DropScreen(int slot);

// The marks a scrolling box writes over its right frame when more lies
// above or below.
constexpr uint8_t kUpMark = 0x18;
constexpr uint8_t kDownMark = 0x19;

// The vertical line character that scroll marks put back on a right frame
// of the given style: │ for 1, 4, 6 and 8; ║ for 2, 3, 7 and 9; a blank for
// 0; the style's own code for 5 and from 10 on.
uint8_t VerticalFrameChar(int style);

// Empties the window stack and every slot.
void ResetWindows();
