/*
 * Checks line modes, the status line and key reads on a headless screen, where keys and resizes
 * are queued beforehand and the output is read back cell by cell. The row and column counts, the
 * cells and the key queue are shared by all tests, so each one starts with UseHeadlessScreen, in
 * the Status tests through SetUp. Positions count from 1; RowChars takes the row first and then
 * both end columns, while CellAt takes the column first.
 */
#include "screen/services.h"

#include <gtest/gtest.h>

#include "app/reset.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"

namespace {

TEST(LineModes, ManyLinesFollowWhatTheDeviceShows) {
  const struct {
    int device;
    int want;
  } cases[] = {{60, 50}, {50, 50}, {49, 43}, {43, 43}, {42, 25}, {25, 25}};
  // The mode is the largest of 50, 43 and 25 rows that the device can show, so 49 gives 43 and 42
  // falls back to 25.
  for (const auto& c : cases) {
    UseHeadlessScreen(c.device);
    SetManyLines();
    EXPECT_EQ(ScreenRows, c.want) << "device rows " << c.device;
    SetNormalLines();
    EXPECT_EQ(ScreenRows, 25);
  }
}

TEST(LineModes, RestoreStartModeClearsAndPutsBackTheCursor) {
  UseHeadlessScreen(50);
  SetManyLines();
  // The text and the hidden cursor give the restore something to undo; on a fresh screen the
  // checks below could pass without it.
  WriteAt(1, 1, 7, 0, "text");
  CursorOff();
  RestoreStartMode();
  EXPECT_EQ(ScreenRows, 25);
  EXPECT_EQ(RowChars(1, 1, 4), "    ");
  EXPECT_EQ(Cursor().Shape, CursorShape::Underline);
}

class Status : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    SetDefaultColours(true);
    // Every cell starts as an x, so a cell that the status line fails to blank, or wrongly
    // touches, shows up.
    FillArea({1, 1, 80, 25}, 7, 0, 'x');
  }
  uint8_t plain() const { return MakeAttr(Colour(MenuFore), Colour(MenuBack)); }
  uint8_t hot() const { return MakeAttr(Colour(MenuHotFore), Colour(MenuBack)); }
};

TEST_F(Status, HighlightThenPlainThenBlanksToTheEnd) {
  ShowStatus("~F1~ - Help");
  EXPECT_EQ(RowChars(25, 1, 11), "F1 - Help  ");
  EXPECT_EQ(CellAt(1, 25).Attr, hot());
  EXPECT_EQ(CellAt(2, 25).Attr, hot());
  EXPECT_EQ(CellAt(3, 25).Attr, plain());
  // The tildes take no cell: F1 - Help fills columns 1 to 9, and the other 71 must be blank.
  EXPECT_EQ(RowChars(25, 10, 80), std::string(71, ' '));
  EXPECT_EQ(CellAt(80, 25).Attr, plain());
}

TEST_F(Status, TextWithoutTildeIsPlain) {
  ShowStatus(" Running");
  EXPECT_EQ(RowChars(25, 1, 8), " Running");
  EXPECT_EQ(RowChars(25, 9, 80), std::string(72, ' '));
  EXPECT_EQ(CellAt(2, 25).Attr, plain());
}

TEST_F(Status, HighlightAtTheEndLeavesAnEmptyRest) {
  ShowStatus("Quit ~Esc~");
  EXPECT_EQ(RowChars(25, 1, 9), "Quit Esc ");
  EXPECT_EQ(CellAt(8, 25).Attr, hot());
  EXPECT_EQ(CellAt(9, 25).Attr, plain());
}

TEST_F(Status, MenuHintHighlightsTheArrows) {
  ShowStatus(kMainMenuHint);
  EXPECT_EQ(RowChars(25, 1, 26), " F1 - Help  \x18,\x19,\x1A,\x1B - Move");
  // The text starts with a space and the tildes are not drawn, which puts the first arrow in
  // column 13.
  EXPECT_EQ(CellAt(13, 25).Attr, hot());
  EXPECT_EQ(CellAt(14, 25).Attr, plain()) << "the comma";
}

TEST_F(Status, AHintFromAColumnLeavesTheRestOfTheRow) {
  // The visible text is 17 characters long, so from column 64 it ends exactly at column 80.
  ShowStatusAt(64, "~Ctrl-C~ x3 - Abort");
  EXPECT_EQ(RowChars(25, 1, 63), std::string(63, 'x'));
  EXPECT_EQ(RowChars(25, 64, 80), "Ctrl-C x3 - Abort");
  EXPECT_EQ(CellAt(69, 25).Attr, hot());
  EXPECT_EQ(CellAt(70, 25).Attr, plain());
}

TEST_F(Status, StatusLineFollowsTheRowCount) {
  SetManyLines();
  ASSERT_EQ(ScreenRows, 50);
  ShowStatus("~Esc~");
  EXPECT_EQ(RowChars(50, 1, 3), "Esc");
}

TEST_F(Status, StatusLineSpansAWideScreen) {
  SetHeadlessSize(120, 40);
  // SetUp filled only 80 by 25 cells, so row 40 needs its own fill before blanks there prove
  // anything.
  FillArea(Rect{1, 40, 120, 40}, 7, 0, 'x');
  ShowStatus("~Esc~");
  EXPECT_EQ(RowChars(40, 1, 3), "Esc");
  EXPECT_EQ(RowChars(40, 4, 120), std::string(117, ' '));
  EXPECT_EQ(CellAt(120, 40).Attr, plain());
}

TEST(Keyboard, SpecialKeysNeverEqualATypedCharacter) {
  UseHeadlessScreen();
  PushKey(kKeyAltX);
  PushKey(0xAD);  // ¡, the byte Alt-X had as a PC key code
  EXPECT_EQ(GetKey(), kKeyAltX);
  const KeyCode typed = GetKey();
  EXPECT_NE(typed, kKeyAltX) << "a typed letter with the same byte";
  EXPECT_TRUE(IsTypedKey(typed));
  EXPECT_EQ(TypedChar(typed), '\xAD');
  // An empty queue throws instead of waiting, so a test that reads too far fails rather than
  // hangs.
  EXPECT_THROW(GetKey(), HeadlessKeysExhausted);
}

TEST(Keyboard, WaitOrKeyUsesUpOneKey) {
  UseHeadlessScreen();
  PushText("ab");
  WaitOrKey(10000);
  EXPECT_EQ(PendingKeys(), 1);
  GetKey();
  WaitOrKey(300);  // no key: the wait runs out instead of failing
  EXPECT_EQ(PendingKeys(), 0);
}

TEST(Keyboard, FlashLinePutsTheCellsBack) {
  UseHeadlessScreen();
  FillArea({1, 1, 80, 25}, 7, 0, '.');
  PushKey(kKeyEnter);
  // Eleven characters from column 75 would reach column 85, so the row below is checked for text
  // that wrapped. The key is queued first because the call returns it.
  EXPECT_EQ(FlashLine(75, 10, 15, 4, "Hello world"), kKeyEnter);
  EXPECT_EQ(RowChars(10, 75, 80), "......");
  EXPECT_EQ(RowChars(11, 1, 6), "......");
}

}  // namespace

namespace {

// A terminal: the screen fills it, and a line mode only asks for at least
// its rows.
TEST(LineModes, TheScreenFillsTheTerminal) {
  const struct {
    const char* name;
    int cols, rows;
    void (*mode)();
    int wantCols, wantRows;
  } cases[] = {
      {"80 x 25", 80, 25, SetNormalLines, 80, 25},
      {"120 x 40", 120, 40, SetNormalLines, 120, 40},
      {"too few rows for 43", 120, 40, SetManyLines, 120, 40},
      {"43 rows asked, 45 shown", 100, 45, SetManyLines, 100, 45},
      {"50 rows asked, 60 shown", 80, 60, SetManyLines, 80, 60},
      {"beyond the bounds", 300, 120, SetNormalLines, kMaxScreenCols, kMaxScreenRows},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    // The size comes before the mode, since SetManyLines picks its rows by what the device shows.
    SetHeadlessSize(c.cols, c.rows);
    c.mode();
    EXPECT_EQ(ScreenCols, c.wantCols) << c.name;
    EXPECT_EQ(ScreenRows, c.wantRows) << c.name;
  }
}

TEST(LineModes, AShrunkTerminalKeepsTheModesRows) {
  UseHeadlessScreen();
  SetHeadlessSize(100, 50);
  SetManyLines();
  SetHeadlessSize(90, 30);
  EXPECT_EQ(ScreenCols, 90);
  // The rows are the larger of the mode's and the terminal's: 50 against 30 here, then 30 against
  // 25 in the normal mode.
  EXPECT_EQ(ScreenRows, 50) << "the mode asks for 50 rows: the terminal shows that it is too small";
  SetNormalLines();
  EXPECT_EQ(ScreenRows, 30);
}

// The key read the menus use gives up when the screen changes size, so
// they can be drawn anew; GetKey reads on.
TEST(Keyboard, AResizeEndsOnlyTheReadThatAsksForIt) {
  UseHeadlessScreen();
  PushResize(120, 40);
  PushKey('a');
  KeyCode key = 0;
  // This read uses up the resize and leaves the letter queued for the next one.
  EXPECT_FALSE(GetKeyUntilResize(key));
  EXPECT_EQ(ScreenCols, 120);
  EXPECT_TRUE(GetKeyUntilResize(key));
  EXPECT_EQ(key, 'a');
  PushResize(80, 25);
  PushKey('b');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(ScreenCols, 80);
}

}  // namespace
