// Screen cells to terminal bytes: only the cells that changed since the last
// frame, each colour change as the shortest SGR that reaches it and each
// cursor move the cheapest way there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/video.h"

// What the terminal's SGR state amounts to: ANSI colour codes (30-37 or
// 90-97, 40-47 or 100-107; 0 for the terminal's default) in colour, bold and
// reverse without.
struct Pen {
  uint8_t Fore = 0;
  uint8_t Back = 0;
  bool Bold = false;
  bool Reverse = false;
  bool operator==(const Pen&) const = default;
};

// The pen that shows a PC attribute. Without colours light backgrounds show
// reversed and bright text bold.
Pen PenFor(uint8_t attr, bool colour);

// The shortest SGR sequence that takes the terminal from one pen to another;
// empty when they are the same.
std::string SgrBetween(const Pen& from, const Pen& to);

class FrameEncoder {
 public:
  using GlyphFor = const char* (*)(uint8_t code);

  explicit FrameEncoder(bool colour = true);
  void SetColour(bool colour);
  // How a CP437 code is sent (UTF-8, never a control byte).
  void SetGlyphs(GlyphFor glyph);
  // The terminal's screen can no longer be trusted (start, resize, back
  // from another program): the next frame clears it and paints every cell.
  void Invalidate();
  // Appends the bytes that bring the terminal from the last frame to these
  // cells (cols * rows of them, row by row) and this cursor.
  void Encode(const Cell* cells, int cols, int rows, const CursorState& cursor, std::string& out);

 private:
  struct Place {
    int Row = 0;  // 1-based; 0 when unknown
    int Col = 0;  // 1-based; 0 when unknown, as after the last column was written
  };

  void moveTo(int row, int col, std::string& out);
  void setPen(const Pen& pen, std::string& out);
  bool overwriteRight(int row, int fromCol, int toCol, std::string& text) const;
  void encodeCursor(const CursorState& cursor, std::string& out);

  bool colour_;
  GlyphFor glyph_;
  Pen pens_[256];
  std::vector<Cell> sent_;  // what the terminal shows
  int sentCols_ = 0;
  int sentRows_ = 0;
  bool sentValid_ = false;
  Pen pen_{};
  bool penValid_ = false;
  Place at_{};
  CursorShape shownShape_ = CursorShape::Hidden;
  bool shapeValid_ = false;
};
