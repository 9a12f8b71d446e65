/*
 * Runs ShowAbout on a headless screen with keys queued beforehand, then reads characters and
 * colours back from the screen. closes() turns the outcome into a bool: the dialog either returns
 * or is still waiting when the queue is empty. In the second case the box stays drawn, which is
 * how the layout tests can inspect it without pushing a key.
 */
#include "dialogs/about.h"

#include <gtest/gtest.h>

#include <string>

#include "app/reset.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/services.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"
#include "support/screen_reading.h"

namespace {

constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kBottomRight = 0xD9;
constexpr const char* kTitle = "Zorvalink 1.40 English version";

std::string statusText() {
  std::string text = RowChars(ScreenRows, 1, kScreenCols);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class About : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    WorkDir = "C:\\NO-HELP-HERE\\";  // F1 finds no help file wherever the test runs
    SetDefaultColours(true);
    UseHeadlessScreen();
  }

  // False when the box was still open once the keys ran out.
  static bool closes() {
    return EndsBeforeKeysRunOut(ShowAbout);
  }
};

struct PlaceCase {
  const char* name;
  bool manyLines;
  int rowOffset;
};

const PlaceCase kPlaces[] = {
    {"25 rows", false, 0},
    {"50 rows", true, 12},
};

TEST_F(About, TheBoxAndItsLines) {
  for (const PlaceCase& c : kPlaces) {
    UseHeadlessScreen();
    if (c.manyLines) SetManyLines();
    WindowRowOffset = c.rowOffset;
    const int b = c.rowOffset;
    EXPECT_FALSE(closes()) << c.name;
    EXPECT_EQ(CellAt(9, b + 5).Char, kTopLeft) << c.name;
    EXPECT_EQ(CellAt(71, b + 14).Char, kBottomRight) << c.name;
    EXPECT_EQ(RowChars(b + 7, 25, 54), kTitle) << c.name;
    // The 30-character title is centred in the 60 columns 10 to 69: (60 - 30) / 2 = 15 blanks come
    // first, so it starts at column 25.
    EXPECT_EQ(RowChars(b + 7, 10, 24), std::string(15, ' ')) << c.name;
    EXPECT_EQ(CellAt(25, b + 7).Attr, MakeAttr(Colour(MessageFore), Colour(MessageBack))) << c.name;
    EXPECT_EQ(RowChars(b + 13, 10, 69), std::string(60, ' ')) << c.name << ": the last line is empty";
    EXPECT_EQ(statusText(), " F1 - Help  Esc - Finished") << c.name;
  }
  // The last place drawn, 50 rows: the lines between title and empty line are centred.
  for (int row = 12 + 8; row <= 12 + 12; ++row) {
    const std::string line = RowChars(row, 10, 69);
    const size_t first = line.find_first_not_of(' ');
    // A blank row has nothing to centre, and npos as the start position would make substr throw.
    if (first == std::string::npos) continue;
    const std::string text = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    EXPECT_EQ(line, CentreText(text, 60, ' ')) << "row " << row;
  }
  EXPECT_NE(ScreenText().find("SCAN, NETSCAN, CLEAN and VSUM"), std::string::npos);
}

TEST_F(About, AnyKeyButF1ClosesIt) {
  for (KeyCode key : {kKeyEsc, kKeyEnter, KeyCode('a'), kKeyF2}) {
    UseHeadlessScreen();
    // Row 7 is the title row of the open box, so finding this text again afterwards shows that
    // closing restored what was covered.
    WriteAt(20, 7, 7, 0, "under the box");
    PushKey(key);
    EXPECT_TRUE(closes()) << int(key);
    EXPECT_EQ(RowChars(7, 20, 32), "under the box") << int(key);
    EXPECT_EQ(OpenWindowCount(), 0) << int(key);
    EXPECT_EQ(statusText(), " F1 - Help  \x18,\x19,\x1A,\x1B - Move  Enter - Select") << int(key);
  }
}

// Help may wait for a key of its own; either way the box is still there.
TEST_F(About, F1LeavesTheBoxOpen) {
  PushKey(kKeyF1);
  EXPECT_FALSE(closes());
  EXPECT_EQ(RowChars(7, 25, 54), kTitle);
  EXPECT_EQ(CellAt(9, 5).Char, kTopLeft);
}

}  // namespace
