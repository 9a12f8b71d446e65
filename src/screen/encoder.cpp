#include "screen/encoder.h"

#include <cstring>

#include "screen/cp437.h"

namespace {

// PC colour numbers run blue, green, cyan, red; ANSI's run red, green,
// yellow, blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Past this many, a counted move is shorter than repeated one-byte moves.
constexpr int kMaxRepeatedMoves = 4;

// CSI with one count; a count of 1 is the default and goes unsaid.
std::string csi(int count, char final) {
  std::string text = "\x1b[";
  if (count != 1) text += std::to_string(count);
  text += final;
  return text;
}

std::string cursorPosition(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + 'H';
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// Row moves keep the column. A line feed does so too: raw mode sends no
// carriage return with it, and it never scrolls as it never leaves the frame.
std::string verticalMove(int from, int to) {
  if (from == to) return {};
  std::string best = csi(to, 'd');
  if (to > from) {
    keepShorter(best, csi(to - from, 'B'));
    if (to - from <= kMaxRepeatedMoves) keepShorter(best, std::string(static_cast<size_t>(to - from), '\n'));
  } else {
    keepShorter(best, csi(from - to, 'A'));
    if (from - to == 1) keepShorter(best, "\x1bM");
  }
  return best;
}

std::string sgr(const std::string& params) { return "\x1b[" + params + 'm'; }

void addParam(std::string& params, int value) {
  if (!params.empty()) params += ';';
  params += std::to_string(value);
}

}  // namespace

Pen PenFor(uint8_t attr, bool colour) {
  const int fore = attr & 15, back = attr >> 4;
  Pen pen;
  if (colour) {
    pen.Fore = static_cast<uint8_t>((fore < 8 ? 30 : 90) + kAnsiOfPc[fore & 7]);
    pen.Back = static_cast<uint8_t>((back < 8 ? 40 : 100) + kAnsiOfPc[back & 7]);
  } else {
    pen.Bold = fore >= 9;
    pen.Reverse = back == 7 || back >= 9;
  }
  return pen;
}

std::string SgrBetween(const Pen& from, const Pen& to) {
  if (from == to) return {};
  // Either change what differs...
  std::string changes;
  if (from.Fore != to.Fore) addParam(changes, to.Fore == 0 ? 39 : to.Fore);
  if (from.Back != to.Back) addParam(changes, to.Back == 0 ? 49 : to.Back);
  if (from.Bold != to.Bold) addParam(changes, to.Bold ? 1 : 22);
  if (from.Reverse != to.Reverse) addParam(changes, to.Reverse ? 7 : 27);
  // ...or start again from plain and set what is not.
  std::string fresh;
  if (to.Fore != 0) addParam(fresh, to.Fore);
  if (to.Back != 0) addParam(fresh, to.Back);
  if (to.Bold) addParam(fresh, 1);
  if (to.Reverse) addParam(fresh, 7);
  if (!fresh.empty()) fresh = "0;" + fresh;
  return fresh.size() < changes.size() ? sgr(fresh) : sgr(changes);
}

FrameEncoder::FrameEncoder(bool colour) : glyph_(Cp437Glyph) { SetColour(colour); }

void FrameEncoder::SetColour(bool colour) {
  colour_ = colour;
  for (int attr = 0; attr < 256; ++attr) pens_[attr] = PenFor(static_cast<uint8_t>(attr), colour);
  Invalidate();
}

void FrameEncoder::SetGlyphs(GlyphFor glyph) {
  glyph_ = glyph;
  Invalidate();
}

void FrameEncoder::Invalidate() {
  sentValid_ = false;
  penValid_ = false;
  shapeValid_ = false;
  at_ = Place{};
}

// Writing the unchanged cells again is a move too, and often the cheapest
// over a few columns; only while they need no other pen.
bool FrameEncoder::overwriteRight(int row, int fromCol, int toCol, std::string& text) const {
  if (!penValid_ || toCol - fromCol > kMaxRepeatedMoves) return false;
  for (int col = fromCol; col < toCol; ++col) {
    const Cell& cell = sent_[static_cast<size_t>((row - 1) * sentCols_ + col - 1)];
    if (!(pens_[cell.Attr] == pen_)) return false;
    text += glyph_(cell.Char);
  }
  return true;
}

void FrameEncoder::moveTo(int row, int col, std::string& out) {
  if (at_.Row == row && at_.Col == col) return;
  std::string best = cursorPosition(row, col);
  if (at_.Row != 0) {
    // After the last column the cursor may wait to wrap or stand past the
    // frame; a carriage return ends either.
    std::string lead;
    int fromCol = at_.Col;
    if (fromCol == 0) {
      lead = "\r";
      fromCol = 1;
    }
    lead += verticalMove(at_.Row, row);
    std::string across = csi(col, 'G');
    if (col == 1 && fromCol != 1) keepShorter(across, "\r");
    if (col > fromCol) {
      keepShorter(across, csi(col - fromCol, 'C'));
      std::string text;
      if (overwriteRight(row, fromCol, col, text)) keepShorter(across, std::move(text));
    } else if (col < fromCol) {
      keepShorter(across, csi(fromCol - col, 'D'));
      if (fromCol - col <= kMaxRepeatedMoves) keepShorter(across, std::string(static_cast<size_t>(fromCol - col), '\b'));
      std::string text = "\r";
      if (overwriteRight(row, 1, col, text)) keepShorter(across, std::move(text));
    } else {
      across.clear();
    }
    keepShorter(best, lead + across);
  }
  out += best;
  at_ = Place{row, col};
}

void FrameEncoder::setPen(const Pen& pen, std::string& out) {
  if (penValid_ && pen_ == pen) return;
  if (penValid_) {
    out += SgrBetween(pen_, pen);
  } else {
    out += "\x1b[0m";
    out += SgrBetween(Pen{}, pen);
  }
  pen_ = pen;
  penValid_ = true;
}

void FrameEncoder::encodeCursor(const CursorState& cursor, std::string& out) {
  const bool visible = cursor.Shape != CursorShape::Hidden && cursor.Row >= 1 && cursor.Row <= sentRows_ &&
                       cursor.Col >= 1 && cursor.Col <= sentCols_;
  if (!visible) {
    if (!shapeValid_ || shownShape_ != CursorShape::Hidden) out += "\x1b[?25l";
    shownShape_ = CursorShape::Hidden;
    shapeValid_ = true;
    return;
  }
  moveTo(cursor.Row, cursor.Col, out);
  if (!shapeValid_ || shownShape_ != cursor.Shape) {
    out += cursor.Shape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
    out += "\x1b[?25h";
  }
  shownShape_ = cursor.Shape;
  shapeValid_ = true;
}

void FrameEncoder::Encode(const Cell* cells, int cols, int rows, const CursorState& cursor, std::string& out) {
  const int count = cols * rows;
  const bool everything = !sentValid_ || sentCols_ != cols || sentRows_ != rows;
  if (everything) {
    // Plain colours first: the clear fills with the current background.
    out += "\x1b[0m\x1b[H\x1b[2J";
    sent_.assign(static_cast<size_t>(count), Cell{});
    sentCols_ = cols;
    sentRows_ = rows;
    pen_ = Pen{};
    penValid_ = true;
    at_ = Place{1, 1};
  }
  for (int i = 0; i < count; ++i) {
    const Cell& cell = cells[i];
    Cell& sent = sent_[static_cast<size_t>(i)];
    if (!everything) {
      if (cell.Char == sent.Char && cell.Attr == sent.Attr) continue;
      // Another attribute may look the same without colours.
      if (pens_[cell.Attr] == pens_[sent.Attr] && std::strcmp(glyph_(cell.Char), glyph_(sent.Char)) == 0) continue;
    }
    const int row = i / cols + 1, col = i % cols + 1;
    moveTo(row, col, out);
    setPen(pens_[cell.Attr], out);
    out += glyph_(cell.Char);
    sent = cell;
    at_.Col = col < cols ? col + 1 : 0;
  }
  sentValid_ = true;
  encodeCursor(cursor, out);
}
