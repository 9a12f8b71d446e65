/*
 * Draws framed boxes on the text screen and puts back what they covered. Opening a stack window
 * saves the covered cells and the cursor before any drawing; closing takes the newest entry, so
 * windows come off in the reverse order of opening. Held windows share the same save and draw
 * steps, but the caller keeps the cells and the cursor is left alone. Screen slots are separate
 * from the stack and copy the whole screen with its size, so that it can be put back after the
 * size has changed.
 */
#include "screen/windows.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screen/backend.h"

namespace {

struct SavedWindow {
  HeldWindow Under;
  CursorState CursorAt;
};

// The size is kept with the cells because the saved width is needed to find where each row starts.
struct SavedScreen {
  int Cols, Rows;
  std::string Cells;
  CursorState CursorAt;
};

std::vector<SavedWindow> gWindows;
std::array<std::optional<SavedScreen>, kScreenSlots> gSlots;

constexpr int kFirstShadowStyle = 5;
constexpr int kLastShadowStyle = 9;
constexpr int kGrowPauseMs = 8;

bool hasShadow(int style) { return style >= kFirstShadowStyle && style <= kLastShadowStyle; }

int boxStyle(int style) { return hasShadow(style) ? style - kFirstShadowStyle : style; }

// The shadow falls on the column right of the box and the row below it;
// a box that reaches the last column casts none.
bool castsShadow(const Rect& box, int style) { return hasShadow(style) && box.Col2 < kScreenCols; }

// Saving and drawing must agree on the shadow, or closing would leave a dark edge behind. With
// style 6, a box from column 9, row 7 to column 71, row 15 covers up to column 72, row 16 when the
// screen has that row.
Rect coveredBy(const Rect& box, int style) {
  if (!castsShadow(box, style)) return box;
  return Rect{box.Col1, box.Row1, box.Col2 + 1, std::min(box.Row2 + 1, ScreenRows)};
}

void drawShadow(const Rect& box) {
  SetAreaAttr(Rect{box.Col2 + 1, box.Row1 + 1, box.Col2 + 1, std::min(box.Row2 + 1, ScreenRows)}, kShadowAttr);
  // A box on the bottom row keeps only the strip at its right.
  if (box.Row2 < ScreenRows) SetAreaAttr(Rect{box.Col1 + 1, box.Row2 + 1, box.Col2 + 1, box.Row2 + 1}, kShadowAttr);
}

HeldWindow saveUnder(const Rect& box, int style) {
  const Rect covered = coveredBy(box, style);
  return HeldWindow{covered, SaveArea(covered)};
}

// On false nothing was saved, so the callers must not draw: no entry would exist to take the box
// away again.
bool pushWindow(const Rect& box, int style) {
  if (!RectOnScreen(box) || OpenWindowCount() >= kMaxWindows) return false;
  gWindows.push_back(SavedWindow{saveUnder(box, style), Cursor()});
  return true;
}

// Each frame lies inside the final box, whose cells are already saved, so none needs a save of its
// own. For columns 9 to 71 and rows 7 to 15, steps is 4 and the half sizes are 31 and 4, giving
// frames that reach 7 by 1, 15 by 2 and 23 by 3 from the centre. The caller draws the full size. A
// box under five rows or columns skips the loop.
void growFrame(const Rect& box, int fore, int back, int style) {
  const int steps = std::min(box.Col2 - box.Col1, box.Row2 - box.Row1) / 2;
  const int midCol = (box.Col1 + box.Col2) / 2, midRow = (box.Row1 + box.Row2) / 2;
  const int halfWidth = (box.Col2 - box.Col1) / 2, halfHeight = (box.Row2 - box.Row1) / 2;
  for (int step = 1; step < steps; ++step) {
    const int dx = std::max(1, halfWidth * step / steps), dy = std::max(1, halfHeight * step / steps);
    DrawBox(Rect{midCol - dx, midRow - dy, midCol + dx, midRow + dy}, fore, back, boxStyle(style));
    BackendPause(kGrowPauseMs);
  }
}

}  // namespace

int OpenWindowCount() { return static_cast<int>(gWindows.size()); }

void DrawWindowFrame(const Rect& box, int fore, int back, int style) {
  DrawBox(box, fore, back, boxStyle(style));
  if (castsShadow(box, style)) drawShadow(box);
}

void OpenWindow(const Rect& box, int fore, int back, int style) {
  if (pushWindow(box, style)) DrawWindowFrame(box, fore, back, style);
}

void OpenGrowingWindow(const Rect& box, int fore, int back, int style) {
  if (!pushWindow(box, style)) return;
  growFrame(box, fore, back, style);
  DrawWindowFrame(box, fore, back, style);
}

void CloseWindow() {
  if (gWindows.empty()) return;
  const SavedWindow& last = gWindows.back();
  CloseHeldWindow(last.Under);
  SetCursor(last.CursorAt);
  // Removed last, since the reference above points into the vector.
  gWindows.pop_back();
}

// Neither the stack limit nor its bounds check applies here, so the caller answers for the box.
HeldWindow OpenHeldWindow(const Rect& box, int fore, int back, int style) {
  HeldWindow window = saveUnder(box, style);
  DrawWindowFrame(box, fore, back, style);
  return window;
}

void CloseHeldWindow(const HeldWindow& window) { RestoreArea(window.Covered, window.Cells); }

void SaveScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots) return;
  gSlots[slot - 1] = SavedScreen{ScreenCols, ScreenRows, SaveArea(Rect{1, 1, ScreenCols, ScreenRows}), Cursor()};
}

// A slot saved on a larger screen than there now is gives back the part
// that fits, from the top left.
void RestoreScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots || !gSlots[slot - 1]) return;
  const SavedScreen& saved = *gSlots[slot - 1];
  const int cols = std::min(saved.Cols, ScreenCols), rows = std::min(saved.Rows, ScreenRows);
  const std::string_view cells(saved.Cells);
  for (int row = 1; row <= rows; ++row) {
    // A cell takes two bytes and the step is the saved width, not the present one: with 80 saved
    // columns, row 3 starts at byte 320. Going row by row skips the columns that no longer fit.
    const size_t from = 2u * static_cast<size_t>(saved.Cols) * static_cast<size_t>(row - 1);
    RestoreArea(Rect{1, row, cols, row}, cells.substr(from, 2u * static_cast<size_t>(cols)));
  }
  SetCursor(saved.CursorAt);
}

void DropScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots) return;
  gSlots[slot - 1].reset();
}

uint8_t VerticalFrameChar(int style) {
  switch (style) {
    case 0: return ' ';
    case 1: case 4: case 6: case 8: return 0xB3;
    case 2: case 3: case 7: case 9: return 0xBA;
    default: return static_cast<uint8_t>(style);
  }
}

void ResetWindows() {
  gWindows.clear();
  for (auto& slot : gSlots) slot.reset();
}
