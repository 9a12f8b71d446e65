/*
 * Keeps the text screen as one array of cells, packed row by row at the current width, together
 * with the cursor and two change counters. Drawing calls check their position or rectangle first,
 * then turn it into an index, change cells and raise the generation count. A size change alters
 * the row stride, so the cells must be cleared or laid out anew right after it.
 */
#include "screen/video.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

int ScreenCols = kScreenCols;
int ScreenRows = kNormalRows;

namespace {

// Sized for the largest screen, so a resize never moves the store; only the first ScreenRows *
// ScreenCols cells are in use.
std::array<Cell, kMaxScreenCols * kMaxScreenRows> gCells;
CursorState gCursor;
uint64_t gGeneration = 0;
uint64_t gResizes = 0;

void touch() { ++gGeneration; }

// Does no checking: callers make sure the position is on the screen. On 80 columns, column 1 of
// row 2 is index 80.
int indexOf(int col, int row) { return (row - 1) * ScreenCols + (col - 1); }

int lastIndex() { return ScreenRows * ScreenCols - 1; }

bool onScreen(int col, int row) {
  return col >= 1 && col <= ScreenCols && row >= 1 && row <= ScreenRows;
}

void clearCells() { gCells.fill(Cell{' ', 7}); }

// False when the size stays as it was.
bool setSize(int cols, int rows) {
  cols = std::clamp(cols, kScreenCols, kMaxScreenCols);
  rows = std::clamp(rows, kNormalRows, kMaxScreenRows);
  // Compared after clamping, so asking for 60 x 20 on an 80 x 25 screen is no change and is not
  // counted.
  if (cols == ScreenCols && rows == ScreenRows) return false;
  ScreenCols = cols;
  ScreenRows = rows;
  ++gResizes;
  return true;
}

// Box-drawing characters: top-left, top-right, bottom-left, bottom-right,
// horizontal, vertical.
struct FrameChars {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

// Style 1 has single lines, 2 double lines, 3 double verticals only and 4 double horizontals only.
// Any other number but 0 is itself the character code the whole frame is drawn with.
FrameChars frameFor(int style) {
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {218, 191, 192, 217, 196, 179};
    case 2: return {201, 187, 200, 188, 205, 186};
    case 3: return {214, 183, 211, 189, 196, 186};
    case 4: return {213, 184, 212, 190, 205, 179};
    default: {
      auto ch = static_cast<uint8_t>(style);
      return {ch, ch, ch, ch, ch, ch};
    }
  }
}

}  // namespace

Cell CellAt(int col, int row) {
  if (!onScreen(col, row)) return Cell{};
  return gCells[indexOf(col, row)];
}

const Cell* ScreenCells() { return gCells.data(); }
CursorState Cursor() { return gCursor; }
uint64_t ScreenGeneration() { return gGeneration; }
uint64_t ScreenResizes() { return gResizes; }

// The counters are not reset: a reset is one more change, and whoever
// compares them must see it.
void ResetVideo() {
  setSize(kScreenCols, kNormalRows);
  clearCells();
  gCursor = CursorState{};
  touch();
}

// Clears the cells and homes the cursor even when the size stays the same; the cursor keeps its
// shape.
void SetScreenSize(int cols, int rows) {
  setSize(cols, rows);
  clearCells();
  gCursor.Col = 1;
  gCursor.Row = 1;
  touch();
}

void SetScreenRows(int rows) { SetScreenSize(ScreenCols, rows); }

void ResizeScreen(int cols, int rows) {
  const int oldCols = ScreenCols, oldRows = ScreenRows;
  if (!setSize(cols, rows)) return;
  // The cells still lie in rows of the old width, so they are copied out before clearing and read
  // back with the old stride. From 80 to 100 columns, row 2 moves from index 80 to index 100.
  const std::vector<Cell> old(gCells.begin(), gCells.begin() + oldCols * oldRows);
  clearCells();
  const int keptCols = std::min(oldCols, ScreenCols), keptRows = std::min(oldRows, ScreenRows);
  for (int row = 1; row <= keptRows; ++row)
    std::copy_n(old.begin() + (row - 1) * oldCols, keptCols, &gCells[indexOf(1, row)]);
  touch();
}

// Like video memory, text runs on into the next row; it stops at the
// screen's last cell.
void WriteAt(int col, int row, int fore, int back, std::string_view text) {
  if (!onScreen(col, row)) return;
  const uint8_t attr = MakeAttr(fore, back);
  int at = indexOf(col, row);
  for (char ch : text) {
    // On an 80 x 25 screen, text from column 79 of row 25 starts at index 1998 and the last is
    // 1999, so two characters are written and the rest dropped.
    if (at > lastIndex()) break;
    gCells[at++] = Cell{static_cast<uint8_t>(ch), attr};
  }
  touch();
}

// Replaces the characters only; each cell keeps its attribute.
void WriteChars(int col, int row, std::string_view text) {
  if (!onScreen(col, row)) return;
  int at = indexOf(col, row);
  for (char ch : text) {
    if (at > lastIndex()) break;
    gCells[at++].Char = static_cast<uint8_t>(ch);
  }
  touch();
}

// Both corners must be on the screen and in order, so an area that passes holds at least one cell.
bool RectOnScreen(const Rect& area) {
  return onScreen(area.Col1, area.Row1) && onScreen(area.Col2, area.Row2) &&
         area.Col1 <= area.Col2 && area.Row1 <= area.Row2;
}

void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (!onScreen(col, row)) return;
  gCells[indexOf(col, row)] = Cell{ch, attr};
  touch();
}

void ScrollAreaUp(const Rect& area, uint8_t attr) {
  if (!RectOnScreen(area)) return;
  const size_t width = static_cast<size_t>(area.Col2 - area.Col1 + 1);
  // Goes from the top down, so each row is copied before the next one overwrites it. An area of
  // one row skips the loop and is just blanked.
  for (int row = area.Row1; row < area.Row2; ++row)
    std::copy_n(&gCells[indexOf(area.Col1, row + 1)], width, &gCells[indexOf(area.Col1, row)]);
  std::fill_n(&gCells[indexOf(area.Col1, area.Row2)], width, Cell{' ', attr});
  touch();
}

void FillArea(const Rect& area, int fore, int back, uint8_t ch) {
  if (!RectOnScreen(area)) return;
  const Cell fill{ch, MakeAttr(fore, back)};
  for (int row = area.Row1; row <= area.Row2; ++row)
    for (int col = area.Col1; col <= area.Col2; ++col) gCells[indexOf(col, row)] = fill;
  touch();
}

void SetAreaAttr(const Rect& area, uint8_t attr) {
  if (!RectOnScreen(area)) return;
  for (int row = area.Row1; row <= area.Row2; ++row)
    for (int col = area.Col1; col <= area.Col2; ++col) gCells[indexOf(col, row)].Attr = attr;
  touch();
}

void SetAreaColour(const Rect& area, int fore, int back) { SetAreaAttr(area, MakeAttr(fore, back)); }

// Blanks the inside as well, so whoever needs what lies beneath must save it first.
void DrawBox(const Rect& box, int fore, int back, int style) {
  if (!RectOnScreen(box)) return;
  const FrameChars f = frameFor(style);
  const uint8_t attr = MakeAttr(fore, back);
  auto put = [attr](int col, int row, uint8_t ch) { gCells[indexOf(col, row)] = Cell{ch, attr}; };
  for (int row = box.Row1; row <= box.Row2; ++row) {
    for (int col = box.Col1; col <= box.Col2; ++col) {
      const bool top = row == box.Row1, bottom = row == box.Row2;
      const bool left = col == box.Col1, right = col == box.Col2;
      // The corners are tested before the edges and the top before the bottom: a box of one row is
      // drawn with its top corners, a single cell as the top left one.
      if (top && left) put(col, row, f.TopLeft);
      else if (top && right) put(col, row, f.TopRight);
      else if (bottom && left) put(col, row, f.BottomLeft);
      else if (bottom && right) put(col, row, f.BottomRight);
      else if (top || bottom) put(col, row, f.Horizontal);
      else if (left || right) put(col, row, f.Vertical);
      else put(col, row, ' ');
    }
  }
  touch();
}

std::string SaveArea(const Rect& area) {
  std::string saved;
  if (!RectOnScreen(area)) return saved;
  for (int row = area.Row1; row <= area.Row2; ++row) {
    for (int col = area.Col1; col <= area.Col2; ++col) {
      const Cell& c = gCells[indexOf(col, row)];
      saved.push_back(static_cast<char>(c.Char));
      saved.push_back(static_cast<char>(c.Attr));
    }
  }
  return saved;
}

void RestoreArea(const Rect& area, std::string_view saved) {
  if (!RectOnScreen(area)) return;
  // An area of 10 x 3 cells needs 60 bytes. Shorter data, such as the empty result of saving an
  // off-screen area, restores nothing at all; bytes beyond the need are ignored.
  const size_t need = 2u * (area.Col2 - area.Col1 + 1) * (area.Row2 - area.Row1 + 1);
  if (saved.size() < need) return;
  size_t at = 0;
  for (int row = area.Row1; row <= area.Row2; ++row) {
    for (int col = area.Col1; col <= area.Col2; ++col) {
      gCells[indexOf(col, row)] = Cell{static_cast<uint8_t>(saved[at]), static_cast<uint8_t>(saved[at + 1])};
      at += 2;
    }
  }
  touch();
}

// A longer text keeps its middle.
std::string CentreText(std::string_view text, int width, char pad) {
  if (width <= 0) return {};
  const int length = static_cast<int>(text.size());
  // "abcdefg" in width 4 skips (7 - 4) / 2 = 1 character and gives "bcde".
  if (length >= width) return std::string(text.substr((length - width) / 2, width));
  std::string out(static_cast<size_t>((width - length) / 2), pad);
  out.append(text);
  // An odd blank goes to the right: "abc" in width 10 gets 3 pads before it and 4 after.
  out.append(static_cast<size_t>(width) - out.size(), pad);
  return out;
}

void GotoXY(int col, int row) {
  // The row below the last one is allowed: it parks the cursor off the screen.
  if (col < 1 || col > ScreenCols || row < 1 || row > ScreenRows + 1) return;
  gCursor.Col = col;
  gCursor.Row = row;
  touch();
}

void CursorOn() { gCursor.Shape = CursorShape::Underline; touch(); }
void CursorOff() { gCursor.Shape = CursorShape::Hidden; touch(); }
void CursorBlock() { gCursor.Shape = CursorShape::Block; touch(); }
// Takes position and shape together, without the bounds GotoXY applies.
void SetCursor(const CursorState& cursor) { gCursor = cursor; touch(); }
