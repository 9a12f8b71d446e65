/*
 * Draws on a headless screen and reads the cells back, to pin down how text, boxes, saved areas,
 * the cursor and resizing behave at the screen's edges. The fixture resets the shared screen state
 * before each of its tests, so each starts from the same blank screen. Coordinates start at 1,
 * column before row, and a rectangle is left, top, right, bottom with both ends included. The box
 * and centring tests walk tables whose names appear in failure messages.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include "app/reset.h"
#include "screen/headless.h"

namespace {

class Video : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
  }
};

TEST_F(Video, WriteAtRunsOnIntoTheNextRowLikeVideoMemory) {
  // From column 79 of an 80-column row, A and B take the last two cells and C and D go on at
  // columns 1 and 2 of row 4, with the same attribute.
  WriteAt(79, 3, 14, 1, "ABCD");
  EXPECT_EQ(RowChars(3, 79, 80), "AB");
  EXPECT_EQ(RowChars(4, 1, 2), "CD");
  EXPECT_EQ(CellAt(1, 4).Attr, MakeAttr(14, 1));
}

TEST_F(Video, NothingIsWrittenPastTheLastCell) {
  // Row 25 has no row after it, so Z is dropped instead of scrolling or wrapping to the top.
  WriteAt(79, 25, 7, 0, "XYZ");
  EXPECT_EQ(RowChars(25, 79, 80), "XY");
  WriteChars(80, 25, "QRS");
  EXPECT_EQ(RowChars(25, 80, 80), "Q");
}

TEST_F(Video, OffScreenCallsDoNothing) {
  const std::string before = ScreenText();
  WriteAt(0, 1, 7, 0, "x");
  WriteAt(1, 26, 7, 0, "x");
  WriteChars(81, 1, "x");
  // A rectangle that does not fit is dropped whole, not clipped: this one is a single column too
  // wide, the next has its right edge left of its left edge, and the box ends at row 26.
  FillArea({70, 20, 81, 22}, 7, 0, 'x');
  FillArea({10, 5, 5, 6}, 7, 0, 'x');
  DrawBox({1, 24, 10, 26}, 7, 0, 1);
  EXPECT_EQ(ScreenText(), before);
}

TEST_F(Video, WriteCharsKeepsAttributes) {
  // The colour is set first, so the attribute read back can only be the one WriteChars left in
  // place.
  SetAreaColour({1, 1, 80, 1}, 15, 4);
  WriteChars(5, 1, "hi");
  EXPECT_EQ(RowChars(1, 5, 6), "hi");
  EXPECT_EQ(CellAt(5, 1).Attr, MakeAttr(15, 4));
}

struct BoxCase {
  const char* name;
  int style;
  const char* corners;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
};

// The style is a number from 0 to 4 or, as in the last case, the character to draw the whole frame
// with.
const BoxCase kBoxCases[] = {
    {"blank", 0, "      "},
    {"single", 1, "\xDA\xBF\xC0\xD9\xC4\xB3"},
    {"double", 2, "\xC9\xBB\xC8\xBC\xCD\xBA"},
    {"double sides", 3, "\xD6\xB7\xD3\xBD\xC4\xBA"},
    {"double top and bottom", 4, "\xD5\xB8\xD4\xBE\xCD\xB3"},
    {"any other character", '*', "******"},
};

TEST_F(Video, BoxStyles) {
  for (const BoxCase& c : kBoxCases) {
    // Refilling with x for each style removes the previous box and gives the interior and outside
    // checks something to tell apart from blanks.
    FillArea({1, 1, 80, 25}, 7, 0, 'x');
    DrawBox({10, 5, 20, 9}, 3, 1, c.style);
    const std::string want = c.corners;
    // The casts matter because frame characters lie above 0x7F and would be negative where char is
    // signed.
    EXPECT_EQ(CellAt(10, 5).Char, uint8_t(want[0])) << c.name;
    EXPECT_EQ(CellAt(20, 5).Char, uint8_t(want[1])) << c.name;
    EXPECT_EQ(CellAt(10, 9).Char, uint8_t(want[2])) << c.name;
    EXPECT_EQ(CellAt(20, 9).Char, uint8_t(want[3])) << c.name;
    EXPECT_EQ(CellAt(15, 5).Char, uint8_t(want[4])) << c.name;
    EXPECT_EQ(CellAt(10, 7).Char, uint8_t(want[5])) << c.name;
    EXPECT_EQ(RowChars(7, 11, 19), "         ") << c.name << ": interior blanked";
    EXPECT_EQ(CellAt(15, 7).Attr, MakeAttr(3, 1)) << c.name;
    EXPECT_EQ(CellAt(21, 7).Char, 'x') << c.name << ": nothing outside";
  }
}

TEST_F(Video, SaveAreaAndRestoreArea) {
  WriteAt(1, 2, 2, 0, "abcdef");
  const std::string saved = SaveArea({2, 2, 4, 2});
  // Each cell is saved as its character, then its attribute: three cells give six bytes. The
  // literals are split so that a hex escape does not swallow the letter after it.
  EXPECT_EQ(saved, std::string("b\x02" "c\x02" "d\x02", 6));
  FillArea({1, 2, 80, 2}, 7, 0, '-');
  RestoreArea({2, 2, 4, 2}, saved);
  EXPECT_EQ(RowChars(2, 1, 6), "-bcd--");
  RestoreArea({2, 2, 4, 3}, saved);  // too short for the rectangle: ignored
  EXPECT_EQ(RowChars(3, 2, 4), "   ");
}

struct CentreCase {
  const char* name;
  const char* text;
  int width;
  const char* want;
};

// Too long a text loses half the excess, rounded down, from the front: seven characters in three
// skip (7 - 3) / 2 = 2 and leave "cde", while four in three skip none.
const CentreCase kCentreCases[] = {
    {"even padding", "ab", 6, "  ab  "},
    {"odd padding goes after", "ab", 5, " ab  "},
    {"exact", "abc", 3, "abc"},
    {"longer keeps its middle", "abcdefg", 3, "cde"},
    {"longer by one", "abcd", 3, "abc"},
    {"empty", "", 3, "..."},
};

TEST(CentreText, PadsOrKeepsTheMiddle) {
  for (const CentreCase& c : kCentreCases) {
    // The pad character is taken from the wanted text, so a dot in a case's want switches that
    // case to dot padding.
    const char pad = std::string(c.want).find('.') != std::string::npos ? '.' : ' ';
    EXPECT_EQ(CentreText(c.text, c.width, pad), c.want) << c.name;
  }
}

TEST_F(Video, CursorMayParkBelowTheLastRow) {
  GotoXY(1, 26);
  EXPECT_EQ(Cursor().Row, 26);
  GotoXY(1, 27);
  EXPECT_EQ(Cursor().Row, 26) << "further out is ignored";
  CursorBlock();
  EXPECT_EQ(Cursor().Shape, CursorShape::Block);
  CursorOff();
  EXPECT_EQ(Cursor().Shape, CursorShape::Hidden);
}

}  // namespace

namespace {

// A terminal window resized: what still fits stays where it was.
TEST_F(Video, ResizeKeepsTheCellsThatStillFit) {
  ResizeScreen(120, 40);
  ASSERT_EQ(ScreenCols, 120);
  ASSERT_EQ(ScreenRows, 40);
  WriteAt(1, 1, 14, 1, "top left");
  WriteAt(110, 1, 7, 0, "far right");
  WriteAt(1, 40, 7, 0, "bottom");
  WriteAt(118, 2, 7, 0, "wrap");
  EXPECT_EQ(RowChars(2, 118, 120), "wra") << "text runs on at the screen's own width";
  EXPECT_EQ(RowChars(3, 1, 1), "p");
  // Counted after the first resize, so the checks below depend only on the changes made from here
  // on.
  const uint64_t resizes = ScreenResizes();
  ResizeScreen(80, 25);
  EXPECT_EQ(ScreenResizes(), resizes + 1);
  EXPECT_EQ(RowChars(1, 1, 8), "top left");
  EXPECT_EQ(CellAt(1, 1).Attr, MakeAttr(14, 1));
  EXPECT_EQ(RowChars(3, 1, 1), "p");
  EXPECT_EQ(CellAt(81, 1).Char, ' ') << "off the screen now";
  ResizeScreen(100, 30);
  EXPECT_EQ(RowChars(1, 1, 8), "top left");
  EXPECT_EQ(RowChars(1, 81, 100), std::string(20, ' ')) << "new cells are blank, not the old ones";
  EXPECT_EQ(RowChars(30, 1, 6), "      ");
  ResizeScreen(100, 30);
  EXPECT_EQ(ScreenResizes(), resizes + 2) << "the same size is no change";
}

// Sizes are clamped to 80 to 255 columns and 25 to 100 rows, each on its own. Filling the screen
// first makes a stray write or a read beyond the edge show.
TEST_F(Video, TheSizeStaysWithinItsBounds) {
  const struct {
    int cols, rows, wantCols, wantRows;
  } cases[] = {{60, 20, 80, 25}, {255, 100, 255, 100}, {400, 300, 255, 100}, {132, 43, 132, 43}};
  for (const auto& c : cases) {
    SetScreenSize(c.cols, c.rows);
    EXPECT_EQ(ScreenCols, c.wantCols) << c.cols << " x " << c.rows;
    EXPECT_EQ(ScreenRows, c.wantRows) << c.cols << " x " << c.rows;
    FillArea(Rect{1, 1, ScreenCols, ScreenRows}, 7, 0, 'x');
    WriteAt(ScreenCols, ScreenRows, 7, 0, "yz");
    EXPECT_EQ(CellAt(ScreenCols, ScreenRows).Char, 'y') << "nothing past the last cell";
    EXPECT_EQ(CellAt(ScreenCols + 1, 1).Char, ' ');
  }
}

}  // namespace
