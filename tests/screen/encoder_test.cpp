/*
 * Checks the bytes that turn one screen frame into the next on a terminal. MiniTerminal plays the
 * terminal: Feed applies the bytes to its cells, pen and cursor, and Check compares the outcome
 * with the wanted screen. Encoder and terminal both carry state from frame to frame, so every
 * encoded frame has to be fed, in order. The later tables compare exact byte strings instead, for
 * pens, colour changes and cursor moves.
 */
#include "screen/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"

namespace {

// A terminal that knows only what the encoder may send. It keeps the glyph
// and pen of every cell and complains about any byte it does not know and
// about every move whose outcome real terminals disagree on: a move other
// than a carriage return or an absolute position while a write at the last
// column waits to wrap, a wrap, or a scroll.
class MiniTerminal {
 public:
  // The terminal starts blank, with the default pen and a visible underline cursor at the top
  // left.
  MiniTerminal(int cols, int rows) : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols * rows)) {}

  // State lasts between calls, but an escape sequence or character has to be complete within one
  // call, or it is noted as a problem.
  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = escape(bytes, i + 1);
      } else if (byte == '\r') {
        col_ = 1;
        // A carriage return ends the pending wrap, which is why it may follow a write in the last
        // column.
        wrapPending_ = false;
        ++i;
      } else if (byte == '\n') {
        // A line feed keeps the column. On the last row it would scroll, so it is noted and the
        // row stays.
        if (settled("line feed") && row_ == rows_) problem("a line feed scrolls");
        row_ = std::min(row_ + 1, rows_);
        ++i;
      } else if (byte == '\b') {
        if (settled("backspace")) col_ = std::max(col_ - 1, 1);
        ++i;
      } else if (byte < 0x20 || byte == 0x7F) {
        problem("control byte " + std::to_string(byte));
        ++i;
      } else {
        const Utf8Char glyph = DecodeUtf8(bytes.substr(i));
        if (glyph.Length == 0 || glyph.Partial) {
          problem("broken UTF-8");
          // After a broken character there is no telling where the next one starts, so the rest is
          // dropped.
          return;
        }
        put(std::string(bytes.substr(i, glyph.Length)));
        i += glyph.Length;
      }
    }
  }

  // Problems seen so far, and whether the terminal shows these cells and cursor.
  std::string Check(const std::vector<Cell>& cells, int cols, int rows, const CursorState& cursor, bool colour) const {
    // Problems are never cleared, so one found in an early frame shows in every later check.
    std::string found = problems_;
    for (int row = 1; row <= rows; ++row) {
      for (int col = 1; col <= cols; ++col) {
        // Screen rows are cols wide and terminal rows cols_ wide, so each has its own index: with
        // 80 on 100 columns, the first cell of row 2 is 80 here and 100 in the terminal.
        const Cell& want = cells[static_cast<size_t>((row - 1) * cols + col - 1)];
        const Shown& shown = at(col, row);
        const char* wrong = shown.Glyph != Cp437Glyph(want.Char)       ? "glyph"
                            : !(shown.Ink == PenFor(want.Attr, colour)) ? "pen"
                                                                        : nullptr;
        if (!wrong) continue;
        found += std::string(wrong) + " at " + std::to_string(col) + "," + std::to_string(row) + "; ";
        if (found.size() > 200) return found;
      }
    }
    // A cursor below the last row counts as hidden. Place and shape don't matter while it can't be
    // seen.
    const bool visible = cursor.Shape != CursorShape::Hidden && cursor.Row <= rows;
    if (visible != visible_) found += "cursor visibility; ";
    if (visible && (cursor.Row != row_ || cursor.Col != col_)) found += "cursor place; ";
    if (visible && cursor.Shape != shape_) found += "cursor shape; ";
    return found;
  }

 private:
  struct Shown {
    std::string Glyph = " ";
    Pen Ink{};
  };

  const Shown& at(int col, int row) const { return cells_[static_cast<size_t>((row - 1) * cols_ + col - 1)]; }
  void problem(const std::string& what) {
    if (problems_.size() < 200) problems_ += what + "; ";
  }

  // Notes a move made while a wrap is pending, and tells the caller whether the move's outcome is
  // certain.
  bool settled(const char* move) {
    if (!wrapPending_) return true;
    problem(std::string(move) + " while a wrap is pending");
    return false;
  }

  void put(std::string glyph) {
    if (wrapPending_) problem("the line wraps");
    cells_[static_cast<size_t>((row_ - 1) * cols_ + col_ - 1)] = Shown{std::move(glyph), pen_};
    // A write in the last column leaves the cursor there and marks the wrap as pending. On 80
    // columns, col_ stays 80 until a move settles it.
    if (col_ == cols_) wrapPending_ = true;
    else ++col_;
  }

  // Takes the index after the ESC and returns that of the first byte not yet used.
  size_t escape(std::string_view bytes, size_t i) {
    if (i < bytes.size() && bytes[i] == 'M') {
      if (settled("reverse index") && row_ == 1) problem("a reverse index scrolls");
      row_ = std::max(row_ - 1, 1);
      return i + 1;
    }
    if (i >= bytes.size() || bytes[i] != '[') {
      problem("unknown escape");
      return i;
    }
    std::string params;
    for (++i; i < bytes.size(); ++i) {
      const char ch = bytes[i];
      // Bytes from 0x40 to 0x7E end the sequence. All before that are collected, including the
      // blank in the cursor shape command.
      if (ch >= 0x40 && ch <= 0x7E) {
        control(params, ch);
        return i + 1;
      }
      params += ch;
    }
    problem("unfinished CSI");
    return i;
  }

  static std::vector<int> numbers(std::string_view params) {
    // Starting with one 0 makes an empty list mean 0, so "\x1b[m" resets the pen; "20;40" gives 20
    // and 40. The caller has already made sure that there are only digits and semicolons.
    std::vector<int> values{0};
    for (char ch : params) {
      if (ch == ';') values.push_back(0);
      else values.back() = values.back() * 10 + (ch - '0');
    }
    return values;
  }

  void control(const std::string& params, char final) {
    // Cursor visibility and shape come first, because their '?' and blank would fail the digit
    // check below.
    if (params == "?25" && (final == 'h' || final == 'l')) {
      visible_ = final == 'h';
      return;
    }
    if (final == 'q' && (params == "2 " || params == "4 ")) {
      shape_ = params == "2 " ? CursorShape::Block : CursorShape::Underline;
      return;
    }
    if (params.find_first_not_of("0123456789;") != std::string::npos) {
      problem("unknown CSI " + params + final);
      return;
    }
    const std::vector<int> n = numbers(params);
    // A missing or zero count means 1, so "\x1b[H" goes to the top left.
    const int count = std::max(n[0], 1);
    switch (final) {
      case 'm': sgr(n); return;
      case 'H':
        row_ = std::clamp(count, 1, rows_);
        col_ = std::clamp(n.size() > 1 ? std::max(n[1], 1) : 1, 1, cols_);
        wrapPending_ = false;
        return;
      case 'J':
        if (n[0] != 2) problem("partial erase");
        // Erased cells take the background and reverse of the current pen, so the pen set before
        // an erase matters.
        for (Shown& cell : cells_) cell = Shown{" ", Pen{0, pen_.Back, false, pen_.Reverse}};
        return;
      default: break;
    }
    // The moves below, including those to a given column or row, are all refused while a wrap is
    // pending.
    if (!settled("a relative move")) return;
    switch (final) {
      case 'A': row_ = std::max(row_ - count, 1); return;
      case 'B': row_ = std::min(row_ + count, rows_); return;
      case 'C': col_ = std::min(col_ + count, cols_); return;
      case 'D': col_ = std::max(col_ - count, 1); return;
      case 'G': col_ = std::clamp(count, 1, cols_); return;
      case 'd': row_ = std::clamp(count, 1, rows_); return;
      default: problem(std::string("unknown CSI final ") + final);
    }
  }

  void sgr(const std::vector<int>& values) {
    // Values apply from left to right, so "0;7" first resets everything and then turns reverse on.
    for (int value : values) {
      if (value == 0) pen_ = Pen{};
      else if (value == 1) pen_.Bold = true;
      else if (value == 22) pen_.Bold = false;
      else if (value == 7) pen_.Reverse = true;
      else if (value == 27) pen_.Reverse = false;
      else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) pen_.Fore = static_cast<uint8_t>(value);
      else if ((value >= 40 && value <= 47) || (value >= 100 && value <= 107)) pen_.Back = static_cast<uint8_t>(value);
      else if (value == 39) pen_.Fore = 0;
      else if (value == 49) pen_.Back = 0;
      else problem("unknown SGR " + std::to_string(value));
    }
  }

  int cols_, rows_;
  std::vector<Shown> cells_;
  int row_ = 1, col_ = 1;
  bool wrapPending_ = false;
  Pen pen_{};
  bool visible_ = true;
  CursorShape shape_ = CursorShape::Underline;
  std::string problems_;
};

// ---- every frame shows the screen

struct RoundTripCase {
  const char* name;
  bool colour;
  int cols, rows;
  // May be more than the screen's columns; the terminal keeps this width through all frames.
  int terminalCols;
  int colsLater, rowsLater;  // a mode change or a resize half-way, as to 50 rows
};

const RoundTripCase kRoundTrips[] = {
    {"colour", true, 80, 25, 80, 80, 25},
    {"monochrome", false, 80, 25, 80, 80, 25},
    {"fifty rows", true, 80, 50, 80, 80, 50},
    {"terminal wider than the screen", true, 80, 25, 100, 80, 25},
    {"rows change", true, 80, 25, 80, 80, 43},
    {"as wide as a wide terminal", true, 120, 40, 120, 120, 40},
    {"the terminal grows", true, 80, 25, 132, 132, 43},
    {"the terminal shrinks", false, 132, 43, 132, 80, 25},
};

// Frames of scattered cells, runs of text and filled boxes, in few colours
// so that gaps can be written over, and in any.
void changeSomething(std::vector<Cell>& cells, int cols, int rows, std::mt19937& random) {
  // Gives 0 to n - 1, so n has to be at least 1. Columns and rows are counted from 0 here, unlike
  // in the terminal.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const uint8_t fewAttrs[] = {0x07, 0x1F, 0x1E, 0x70, 0x4F};
  auto attr = [&] { return pick(2) ? fewAttrs[pick(5)] : static_cast<uint8_t>(pick(256)); };
  auto cell = [&](int col, int row) -> Cell& { return cells[static_cast<size_t>(row * cols + col)]; };
  switch (pick(3)) {
    case 0:
      // One to twelve single cells, with any code and so also those of the control range.
      for (int n = pick(12); n >= 0; --n) cell(pick(cols), pick(rows)) = Cell{static_cast<uint8_t>(pick(256)), attr()};
      break;
    case 1: {
      const int row = pick(rows), col = pick(cols), length = 1 + pick(90);
      const uint8_t a = attr();
      // A run may go on into the following rows but stops at the last cell of the screen.
      for (int i = 0; i < length && row * cols + col + i < rows * cols; ++i)
        cells[static_cast<size_t>(row * cols + col + i)] = Cell{static_cast<uint8_t>(32 + pick(224)), a};
      break;
    }
    default: {
      const int col1 = pick(cols), row1 = pick(rows);
      // The second corner is never before the first nor outside the screen. cols - col1 is at
      // least 1, as pick needs.
      const int col2 = col1 + pick(cols - col1), row2 = row1 + pick(rows - row1);
      const Cell fill{static_cast<uint8_t>(pick(3) ? ' ' : 0xB1), attr()};
      for (int row = row1; row <= row2; ++row)
        for (int col = col1; col <= col2; ++col) cell(col, row) = fill;
    }
  }
}

TEST(FrameEncoder, EveryFrameShowsTheScreen) {
  for (const auto& c : kRoundTrips) {
    // The fixed seed repeats the same frames on every run, so a failing frame number can be looked
    // into again.
    std::mt19937 random(1234);
    FrameEncoder encoder(c.colour);
    // Tall enough for both sizes, as the terminal itself is not resized half-way.
    MiniTerminal terminal(c.terminalCols, std::max(c.rows, c.rowsLater));
    int cols = c.cols, rows = c.rows;
    std::vector<Cell> cells(static_cast<size_t>(cols * rows));
    for (int frame = 0; frame < 300; ++frame) {
      if (frame == 150 && (c.colsLater != cols || c.rowsLater != rows)) {
        cols = c.colsLater;
        rows = c.rowsLater;
        // The cells start again as blanks, while encoder and terminal keep what they had. The next
        // frame has to bring them together.
        cells.assign(static_cast<size_t>(cols * rows), Cell{});
      }
      for (int n = static_cast<int>(random() % 3); n >= 0; --n) changeSomething(cells, cols, rows, random);
      CursorState cursor{1 + static_cast<int>(random() % static_cast<unsigned>(cols)),
                         1 + static_cast<int>(random() % static_cast<unsigned>(rows)),
                         static_cast<CursorShape>(random() % 3)};
      // The terminal is left as it is, so the frame after Invalidate has to be right on top of old
      // content.
      if (frame == 200) encoder.Invalidate();
      std::string out;
      encoder.Encode(cells.data(), cols, rows, cursor, out);
      terminal.Feed(out);
      const std::string problems = terminal.Check(cells, cols, rows, cursor, c.colour);
      // Stops at the first bad frame, since every later one would repeat its problems.
      ASSERT_EQ(problems, "") << c.name << ", frame " << frame;
    }
  }
}

TEST(FrameEncoder, AFrameWithoutChangesSendsNothing) {
  FrameEncoder encoder;
  std::vector<Cell> cells(25 * kScreenCols, Cell{0xB1, 0x17});
  const CursorState cursor{10, 5, CursorShape::Block};
  std::string out;
  encoder.Encode(cells.data(), kScreenCols, 25, cursor, out);
  EXPECT_NE(out, "");
  out.clear();
  encoder.Encode(cells.data(), kScreenCols, 25, cursor, out);
  // The cursor is unchanged as well, so not even a move may be sent.
  EXPECT_EQ(out, "");
}

// ---- the shortest SGR

struct PenCase {
  const char* name;
  uint8_t attr;
  bool colour;
  Pen want;
};

// The PC attribute has blue in its lowest colour bit and ANSI has red there, so the numbers swap:
// 0x1E is background 1, ANSI 4, giving 44, and text 14, bright ANSI 3, giving 93. Without colours
// just bold and reverse are left.
const PenCase kPens[] = {
    {"grey on black", 0x07, true, {37, 40, false, false}},
    {"PC blue is ANSI blue", 0x1E, true, {93, 44, false, false}},
    {"blink bit lights the background", 0x9F, true, {97, 104, false, false}},
    {"dark grey stays plain without colours", 0x08, false, {0, 0, false, false}},
    {"bright text bold without colours", 0x0F, false, {0, 0, true, false}},
    {"light background reversed", 0x70, false, {0, 0, false, true}},
    {"blink on black is not reversed", 0x87, false, {0, 0, false, false}},
    {"bright white on white blink", 0xFF, false, {0, 0, true, true}},
};

TEST(FrameEncoder, PensFollowTheAttributes) {
  for (const auto& c : kPens) EXPECT_EQ(PenFor(c.attr, c.colour), c.want) << c.name;
}

struct SgrCase {
  const char* name;
  Pen from, to;
  const char* want;
};

// Turning bold off takes a plain reset when nothing else is on. With reverse to keep, "22" is
// shorter than "0;7"; with reverse to turn on, "0;7" is shorter than "22;7".
const SgrCase kSgrs[] = {
    {"same pen", {37, 40}, {37, 40}, ""},
    {"text colour only", {97, 44}, {93, 44}, "\x1b[93m"},
    {"background only", {97, 44}, {97, 42}, "\x1b[42m"},
    {"both", {37, 40}, {30, 47}, "\x1b[30;47m"},
    {"from the terminal's own colours", {}, {37, 40}, "\x1b[37;40m"},
    {"bold on", {}, {0, 0, true, false}, "\x1b[1m"},
    {"bold off", {0, 0, true, false}, {}, "\x1b[m"},
    {"bold off, reverse kept", {0, 0, true, true}, {0, 0, false, true}, "\x1b[22m"},
    {"bold off, reverse on", {0, 0, true, false}, {0, 0, false, true}, "\x1b[0;7m"},
    {"both off", {0, 0, true, true}, {}, "\x1b[m"},
};

TEST(FrameEncoder, ColourChangesAreTheShortestSgr) {
  for (const auto& c : kSgrs) EXPECT_EQ(SgrBetween(c.from, c.to), c.want) << c.name;
}

// ---- the cheapest moves

struct MoveCase {
  const char* name;
  int col, row;  // the cell that changes to 'x' on grey
  const char* want;
};

// One after another from a blank grey screen whose last cell was written
// last, cursor hidden.
const MoveCase kMoves[] = {
    {"home after the last column", 1, 1, "\x1b[Hx"},
    {"the next cell", 2, 1, "x"},
    {"over two unchanged cells", 5, 1, "  x"},
    {"far along the row", 60, 1, "\x1b[60Gx"},
    {"one row down", 61, 2, "\nx"},
    {"one row up", 62, 1, "\x1bMx"},
    {"back along the row", 50, 1, "\x1b[50Gx"},
    {"a step back", 50, 1, "\bx"},
    {"start of a row further down", 1, 3, "\n\n\rx"},
    {"far down and along", 40, 20, "\x1b[20;40Hx"},
    {"the last column", 80, 20, "\x1b[80Gx"},
    {"after the last column", 1, 21, "\r\nx"},
    {"after the last column, further on", 3, 22, "\n x"},
};

TEST(FrameEncoder, MovesAreTheCheapestWayThere) {
  FrameEncoder encoder;
  std::vector<Cell> cells(25 * kScreenCols, Cell{' ', 0x07});
  // With a hidden cursor, no move back to its place follows the changed cell, so the output is the
  // way there and the character alone.
  const CursorState hidden{1, 1, CursorShape::Hidden};
  std::string out;
  // This frame ends in the last column with a wrap pending, so the first case can't begin with a
  // relative move.
  encoder.Encode(cells.data(), kScreenCols, 25, hidden, out);
  // Each case starts where the last one left the cursor. After column 2 it stands at 3, so two
  // blanks rewrite columns 3 and 4 on the way to 5, at 2 bytes against 4 for "\x1b[5G".
  for (const auto& c : kMoves) {
    Cell& cell = cells[static_cast<size_t>((c.row - 1) * kScreenCols + c.col - 1)];
    // A cell used before has to change again to be sent at all, so column 50 becomes y the second
    // time.
    cell = Cell{cell.Char == 'x' ? static_cast<uint8_t>('y') : static_cast<uint8_t>('x'), 0x07};
    out.clear();
    encoder.Encode(cells.data(), kScreenCols, 25, hidden, out);
    std::string want = c.want;
    if (cell.Char == 'y') want.back() = 'y';
    EXPECT_EQ(out, want) << c.name;
  }
}

}  // namespace
