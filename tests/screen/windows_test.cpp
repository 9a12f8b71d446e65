/*
 * Opens and closes framed windows on a patterned headless screen and compares the cells before,
 * during and after. Stacked windows put back what they covered, last opened first, together with
 * the cursor; held windows do the same through a value the caller keeps. Numbered slots save and
 * restore a whole screen, including across a change of size. The fixture repaints the pattern
 * before each test, so windows left open by one test do not reach the next.
 */
#include "screen/windows.h"

#include <gtest/gtest.h>

#include "app/reset.h"
#include "screen/headless.h"
#include "screen/services.h"

namespace {

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    // Character 177 in colours 2 on 1 differs from frames, blanks and the shadow, so a cell shows
    // whether it was covered, shaded or put back.
    FillArea({1, 1, 80, 25}, 2, 1, 177);
  }
};

TEST_F(Windows, ShadowFallsRightAndBelowKeepingCharacters) {
  // The window covers columns 10 to 20 and rows 5 to 8. Its shadow is column 21 from row 6 to 9
  // and row 9 from column 11 to 21, one cell right and one down.
  OpenWindow({10, 5, 20, 8}, 3, 1, 6);
  EXPECT_EQ(CellAt(10, 5).Char, 0xDA) << "style 6 is the single frame";
  EXPECT_EQ(CellAt(21, 6).Attr, kShadowAttr);
  EXPECT_EQ(CellAt(21, 9).Attr, kShadowAttr);
  EXPECT_EQ(CellAt(11, 9).Attr, kShadowAttr);
  EXPECT_EQ(CellAt(21, 9).Char, 177) << "characters stay under the shadow";
  EXPECT_NE(CellAt(21, 5).Attr, kShadowAttr) << "the top row casts none";
  EXPECT_NE(CellAt(10, 9).Attr, kShadowAttr) << "the first column casts none";
}

TEST_F(Windows, NoShadowAtTheLastColumnAndNoneBelowTheLastRow) {
  OpenWindow({70, 5, 80, 8}, 3, 1, 6);
  // A window touching column 80 has no shadow at all, not even in the row below it, where there
  // would be room.
  EXPECT_NE(CellAt(71, 9).Attr, kShadowAttr);
  CloseWindow();
  OpenWindow({10, 20, 20, 25}, 3, 1, 6);
  // A window touching row 25 still has its right-hand shadow. Closing must bring that column back
  // too, so the saved area is wider than the frame.
  EXPECT_EQ(CellAt(21, 25).Attr, kShadowAttr);
  CloseWindow();
  EXPECT_EQ(CellAt(21, 25).Attr, MakeAttr(2, 1));
}

TEST_F(Windows, PlainStylesCastNoShadow) {
  OpenWindow({10, 5, 20, 8}, 3, 1, 1);
  EXPECT_NE(CellAt(21, 6).Attr, kShadowAttr);
}

TEST_F(Windows, CloseRestoresCellsAndCursorInStackOrder) {
  const std::string desk = ScreenText();
  GotoXY(3, 4);
  OpenWindow({10, 5, 30, 10}, 3, 1, 6);
  // Moved before the second window opens, so that window remembers column 12 while the first one
  // remembers column 3.
  GotoXY(12, 6);
  OpenGrowingWindow({15, 7, 40, 12}, 3, 1, 7);
  EXPECT_EQ(CellAt(15, 7).Char, 0xC9) << "style 7 is the double frame";
  CloseWindow();
  EXPECT_EQ(Cursor().Col, 12);
  // This corner of the first window lay under the second one, which covered columns 15 to 40 and
  // rows 7 to 12.
  EXPECT_EQ(CellAt(30, 10).Char, 0xD9) << "the first window shows again";
  CloseWindow();
  EXPECT_EQ(ScreenText(), desk);
  EXPECT_EQ(Cursor().Col, 3);
  CloseWindow();  // nothing open: nothing happens
  EXPECT_EQ(ScreenText(), desk);
}

TEST_F(Windows, AnEleventhWindowDoesNothing) {
  for (int i = 0; i < kMaxWindows; ++i) OpenWindow({1 + i, 1 + i, 20 + i, 10 + i}, 3, 1, 6);
  const std::string full = ScreenText();
  // Window i spans columns 1 + i to 20 + i, so ten of them end at column 29. The extra one lies
  // clear of them and would show if it were drawn.
  OpenWindow({50, 15, 70, 20}, 3, 1, 6);
  EXPECT_EQ(ScreenText(), full);
  EXPECT_EQ(OpenWindowCount(), kMaxWindows);
}

// Characters and colours of every cell.
std::string wholeScreen() { return SaveArea(Rect{1, 1, kScreenCols, ScreenRows}); }

TEST_F(Windows, AHeldWindowIsDrawnAndGivenBackAsAStackedOneOutsideTheStack) {
  const std::string desk = wholeScreen();
  // An ordinary place, one at the last column and one at the last row: the three ways a shadow can
  // fall.
  for (const Rect box : {Rect{10, 5, 20, 8}, Rect{70, 5, 80, 8}, Rect{10, 20, 20, 25}}) {
    OpenWindow(box, 3, 1, 6);
    const std::string stacked = wholeScreen();
    CloseWindow();
    const HeldWindow held = OpenHeldWindow(box, 3, 1, 6);
    // Comparing inside EXPECT_TRUE keeps two whole screens of raw cells out of a failure message.
    EXPECT_TRUE(wholeScreen() == stacked) << box.Col1 << "," << box.Row1;
    EXPECT_EQ(OpenWindowCount(), 0);
    // Written over the window so that closing has to restore from what was saved at opening.
    WriteAt(box.Col1 + 1, box.Row1 + 1, 7, 0, "x");
    CloseHeldWindow(held);
    EXPECT_TRUE(wholeScreen() == desk) << box.Col1 << "," << box.Row1;
  }
}

TEST_F(Windows, ScreenSlots) {
  GotoXY(7, 8);
  SaveScreen(1);
  const std::string saved = ScreenText();
  FillArea({1, 1, 80, 25}, 7, 0, 'x');
  GotoXY(1, 1);
  RestoreScreen(1);
  EXPECT_EQ(ScreenText(), saved);
  EXPECT_EQ(Cursor().Col, 7);

  FillArea({1, 1, 80, 25}, 7, 0, 'x');
  const std::string xs = ScreenText();
  for (int slot : {0, 11, 2}) RestoreScreen(slot);  // out of range or never saved
  SaveScreen(11);
  EXPECT_EQ(ScreenText(), xs);
  DropScreen(1);
  // A dropped slot acts like one never saved: the x's stay.
  RestoreScreen(1);
  EXPECT_EQ(ScreenText(), xs);
}

TEST_F(Windows, SlotSavedOnAWiderScreenRestoresWhatFits) {
  SetHeadlessSize(120, 40);
  FillArea({1, 1, 120, 40}, 7, 0, ' ');
  WriteAt(1, 2, 7, 0, "left");
  WriteAt(117, 2, 7, 0, "edge");
  WriteAt(1, 40, 7, 0, "last");
  SaveScreen(4);
  SetHeadlessSize(80, 25);
  FillArea({1, 1, 80, 25}, 7, 0, 'x');
  // The slot must be read at its own width. "left" starts at cell 120 of it; taken as rows of 80
  // it would land at row 2, column 41.
  RestoreScreen(4);
  EXPECT_EQ(RowChars(2, 1, 4), "left");
  EXPECT_EQ(RowChars(2, 77, 80), std::string(4, ' ')) << "row 2 of the slot, not the rest of row 1";
  EXPECT_EQ(RowChars(3, 1, 4), std::string(4, ' '));
  SetHeadlessSize(120, 40);
  // Restoring on the smaller screen did not trim the slot, so the columns and rows that were cut
  // off come back.
  RestoreScreen(4);
  EXPECT_EQ(RowChars(2, 117, 120), "edge");
  EXPECT_EQ(RowChars(40, 1, 4), "last");
}

TEST_F(Windows, SlotSavedOnMoreRowsRestoresWhatFits) {
  SetManyLines();
  ASSERT_EQ(ScreenRows, 50);
  WriteAt(1, 1, 7, 0, "top");
  SaveScreen(3);
  SetNormalLines();
  RestoreScreen(3);
  EXPECT_EQ(RowChars(1, 1, 3), "top");
}

}  // namespace
