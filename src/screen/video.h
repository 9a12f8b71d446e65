// The text screen: ScreenCols columns by ScreenRows rows of cells, each a
// CP437 character and an attribute (background * 16 + foreground). Positions
// count from 1. Calls outside the screen do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The columns every box is laid out in, and the fewest the screen has: a
// wider screen stretches only what spans the whole width.
constexpr int kScreenCols = 80;
constexpr int kNormalRows = 25;
// Bounds for a large terminal, which the cell store is sized for.
constexpr int kMaxScreenCols = 255;
constexpr int kMaxScreenRows = 100;

struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 7;
};

struct Rect {
  int Col1, Row1, Col2, Row2;
};

enum class CursorShape : uint8_t { Hidden, Underline, Block };

struct CursorState {
  int Col = 1;
  int Row = 1;
  CursorShape Shape = CursorShape::Underline;
};

extern int ScreenCols;
extern int ScreenRows;

constexpr uint8_t MakeAttr(int fore, int back) {
  return static_cast<uint8_t>(((back & 15) << 4) | (fore & 15));
}

// Cell access for the back ends and tests.
Cell CellAt(int col, int row);
const Cell* ScreenCells();  // ScreenRows * ScreenCols cells, row by row
CursorState Cursor();
// Counts every change to cells, rows or cursor; back ends compare it to
// know whether anything needs sending.
uint64_t ScreenGeneration();
// Counts the changes of the screen's size, for whoever must draw anew at
// the new size.
uint64_t ScreenResizes();

// Resets to a blank 80 x 25 screen with the start-up cursor.
void ResetVideo();
// Changes the size, kept within 80 x 25 and the bounds above; like a mode
// set, it clears the screen.
void SetScreenSize(int cols, int rows);
// The same for the rows alone.
void SetScreenRows(int rows);
// Changes the size as a terminal window does: the cells that still fit stay
// where they were and the new ones are blank.
void ResizeScreen(int cols, int rows);

void WriteAt(int col, int row, int fore, int back, std::string_view text);
void WriteChars(int col, int row, std::string_view text);
void FillArea(const Rect& area, int fore, int back, uint8_t ch);
void SetAreaColour(const Rect& area, int fore, int back);
void SetAreaAttr(const Rect& area, uint8_t attr);
void DrawBox(const Rect& box, int fore, int back, int style);
bool RectOnScreen(const Rect& area);
// One cell; the fast path for text that streams in byte by byte.
void PutCell(int col, int row, uint8_t ch, uint8_t attr);
// Moves the rows of the area up by one and blanks its bottom row.
void ScrollAreaUp(const Rect& area, uint8_t attr);

// Copies the cells of a rectangle, row by row, two bytes (character,
// attribute) per cell. An off-screen rectangle copies nothing.
std::string SaveArea(const Rect& area);
void RestoreArea(const Rect& area, std::string_view saved);

std::string CentreText(std::string_view text, int width, char pad);

void GotoXY(int col, int row);
void CursorOn();
void CursorOff();
void CursorBlock();
void SetCursor(const CursorState& cursor);
