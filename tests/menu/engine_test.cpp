/*
 * Runs the menu engine on a screen held in memory, with keys and clicks queued beforehand. A test
 * builds topics, queues input, calls the engine and then reads the cells drawn and the codes sent
 * to the despatcher. A run that is not ended by its input stops with an exception when the queue
 * is empty, which leaves the boxes on the screen for inspection. The despatcher here records each
 * code and answers with an action the test has chosen. Fatal errors are checked in a child
 * process, as they end the program.
 */
#include "menu/engine.h"

#include <gtest/gtest.h>

#include "setup/ending.h"
#include <unistd.h>

#include <string>
#include <vector>

#include "app/reset.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

// Shared by the despatcher and the tests, since the engine takes a function here; SetUp clears
// both so that nothing carries over from an earlier test.
std::vector<uint16_t> gDespatched;
uint8_t gNextAction = ActNone;

// The engine reads the action back through the reference after the call, so gNextAction decides
// whether the menu stays, closes a level or closes altogether. It holds for all picks of a run,
// not for one.
void recordingDespatcher(uint16_t& code, uint8_t& action) {
  gDespatched.push_back(code);
  action = gNextAction;
}

class Engine : public ::testing::Test {
 protected:
  // MenuInit drops any despatcher, so ours must be set after it. The marks are set to known
  // characters because highlightedRow looks for ">".
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    MenuInit();
    MenuSetDespatcher(recordingDespatcher);
    MenuSettings.LeftMark = '>';
    MenuSettings.RightMark = '<';
    gDespatched.clear();
    gNextAction = ActNone;
  }

  // Runs the topic on the scripted keys; the run is left where the keys
  // end, so the screen shows its state then.
  void runUntilKeysEnd(MenuTopic& topic) { EXPECT_THROW(MenuRun(topic), HeadlessKeysExhausted); }

  // The row of the cursor bar: the pick drawn in the highlight colours.
  int highlightedRow(int col) const {
    // Colour and mark must both match. Zero, which is no screen row, means no bar was found in
    // that column, so a wrong column shows up as a failed comparison.
    for (int row = 1; row <= ScreenRows; ++row)
      if (CellAt(col, row).Attr == MakeAttr(MenuSettings.Box.HighlightFg, MenuSettings.Box.HighlightBg) &&
          CellAt(col, row).Char == '>')
        return row;
    return 0;
  }
};

// Codes count up from firstCode in the order of the texts; a submenu starts at 50 or 100 so that
// its codes cannot be taken for the parent's.
void addPicks(MenuTopic& topic, const std::vector<std::string>& texts, uint16_t firstCode = 1) {
  uint16_t code = firstCode;
  for (const std::string& text : texts) MenuAddPick(topic, text, true, 0, code++, nullptr);
}

TEST_F(Engine, DownWrapsSpaceAndMouseDoNot) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  addPicks(topic, {"~One", "~Two", "T~hree"});
  // Box rows 1..5: picks on rows 2, 3, 4.
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    int row;
  } cases[] = {
      {"down wraps to the first", {kKeyDown, kKeyDown, kKeyDown}, 2},
      {"space stays on the last", {kKeyDown, kKeyDown, kKeySpace}, 4},
      {"mouse down stays on the last", {kKeyDown, kKeyDown, kKeyMouseDown}, 4},
      {"up wraps to the last", {kKeyUp}, 4},
      {"mouse up stays on the first", {kKeyMouseUp}, 2},
      {"end goes to the last", {kKeyEnd}, 4},
      {"home goes back", {kKeyEnd, kKeyHome}, 2},
  };
  for (const auto& c : cases) {
    // A fresh screen and queue for each case; the topic itself is used again and must start on its
    // first pick each time.
    UseHeadlessScreen();
    for (KeyCode key : c.keys) PushKey(key);
    runUntilKeysEnd(topic);
    // The box starts in column 1 with its frame, so the bar's left mark stands in column 2 and the
    // text begins in column 3.
    EXPECT_EQ(highlightedRow(1 + 1), c.row) << c.name;
  }
}

// The separator is added as active and must come out inactive all the same, because its text
// decides.
TEST_F(Engine, SeparatorsStayInactiveAndAreSkipped) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  MenuAddPick(topic, "~First", true, 0, 1, nullptr);
  MenuAddPick(topic, "-", true, 0, 0, nullptr);
  MenuAddPick(topic, "~Last", true, 0, 3, nullptr);
  EXPECT_FALSE(MenuPickAt(topic, 2)->Active);
  PushKey(kKeyDown);
  runUntilKeysEnd(topic);
  EXPECT_EQ(highlightedRow(2), 4) << "the separator row was passed over";
  // The line fills the two mark columns as well as the text width, from just inside the left frame
  // to just inside the right one.
  EXPECT_EQ(RowChars(3, 2, topic.Width + 3), std::string(topic.Width + 2, '\xC4'));
  // Changing the text of an active pick to a separator must deactivate it too, or the bar could
  // stop on a line.
  MenuChangePickText(topic, 1, "=");
  EXPECT_FALSE(MenuPickAt(topic, 1)->Active);
}

TEST_F(Engine, WidthIsComputedOnceFromTextOrTitle) {
  MenuTopic topic;
  MenuInitTopic(topic, "A long title", 0, 0);
  addPicks(topic, {"~Short"});
  // Esc ends this first run, which is the one that measures the topic: "A long title" has 12
  // characters against the 5 of "Short", and the hot mark does not count.
  PushKey(27);
  MenuRun(topic);
  EXPECT_EQ(topic.Width, 12);
  EXPECT_EQ(topic.Height, 1);
  MenuChangePickText(topic, 1, "~A much longer text now");
  PushKey(kKeyMouseDown);
  runUntilKeysEnd(topic);
  // Columns 3 to 14 are the 12 text columns. The new text is longer, but the width stays 12 and
  // the right frame in column 16.
  EXPECT_EQ(RowChars(2, 3, 14), "A much longe") << "cut to the width kept";
  EXPECT_EQ(CellAt(16, 2).Char, 0xB3) << "the frame stays where it was";
}

TEST_F(Engine, ScrollingTopicStopsAtBothEndsWithMarks) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  std::vector<std::string> texts;
  for (int i = 1; i <= 30; ++i) texts.push_back("~Pick " + std::to_string(i));
  addPicks(topic, texts);
  PushKey(kKeyUp);  // up on the first pick of a scrolling topic does not wrap
  runUntilKeysEnd(topic);
  // The screen has 25 rows and the frame takes two, so 23 of the 30 picks are visible at once.
  ASSERT_EQ(topic.Height, 23);
  const int x2 = topic.Width + 4;
  EXPECT_EQ(highlightedRow(2), 2);
  EXPECT_EQ(CellAt(x2, 2).Char, 0xB3) << "nothing hidden above";
  EXPECT_EQ(CellAt(x2, 24).Char, 0x19);

  UseHeadlessScreen();
  // 29 steps reach pick 30; the other six would show a wrap to the top if there were one.
  for (int i = 0; i < 35; ++i) PushKey(kKeyDown);
  PushKey(kKeySpace);  // any key, so the marks are drawn for the last state
  runUntilKeysEnd(topic);
  EXPECT_EQ(RowChars(24, 3, 9), "Pick 30") << "the last pick, at the bottom";
  EXPECT_EQ(highlightedRow(2), 24);
  EXPECT_EQ(CellAt(x2, 2).Char, 0x18);
  // The arrow replaces a frame character, so it takes the border's background with the hot colour
  // on it.
  EXPECT_EQ(CellAt(x2, 2).Attr, MakeAttr(MenuSettings.Box.HotFg, MenuSettings.Box.BorderBg));
  EXPECT_EQ(CellAt(x2, 24).Char, 0xB3);
}

TEST_F(Engine, SubmenuMovesUpAtTheBottomOfTheScreen) {
  MenuTopic parent, child;
  MenuInitTopic(child, "", 0, 0);
  addPicks(child, {"~a", "~b", "~c", "~d", "~e"}, 100);
  MenuInitTopic(parent, "", 0, 0);
  std::vector<std::string> texts;
  for (int i = 1; i <= 21; ++i) texts.push_back("Item " + std::to_string(i));
  addPicks(parent, texts);
  // Pick 21 is replaced in place by one that leads to the child, so it stays the last and End
  // reaches it.
  MenuChangePick(parent, 21, "~Open", true, 0, 21, &child);
  // With the frame on row 2, pick n stands on row n + 2.
  MenuSettings.TopY = 2;
  PushKey(kKeyEnd);
  PushKey(13);
  runUntilKeysEnd(parent);
  // Pick 21 stands on row 23; the child of 5 picks needs 7 rows and moves up
  // so that its bottom frame lies on row 25.
  const int x1 = parent.Width + 4 - 1;
  // The child's left frame lies one column inside the parent's right frame. Its top corner on row
  // 19 and bottom corner on row 25 confirm the 7 rows.
  EXPECT_EQ(CellAt(x1, 19).Char, 0xDA);
  EXPECT_EQ(CellAt(x1, 25).Char, 0xC0);
}

TEST_F(Engine, HotLetters) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  MenuAddPick(topic, "~Alpha", true, 0, 1, nullptr);
  MenuAddPick(topic, "~Beta", false, 0, 2, nullptr);
  MenuAddPick(topic, "Al~pha two", true, 0, 3, nullptr);
  MenuAddPick(topic, "~alpha three", true, 0, 4, nullptr);
  // a: the current pick itself; b: only an inactive pick; p: the third;
  // a: from the third on, the fourth; a again: the current pick, the fourth.
  PushText("abpaa");
  runUntilKeysEnd(topic);
  // The current pick is tried first and the search then goes forward, so "a" on the third pick
  // reaches the fourth rather than going back to the first. The inactive "Beta" leaves no code.
  EXPECT_EQ(gDespatched, (std::vector<uint16_t>{1, 3, 4, 4}));
  // The bar has moved on to the fourth pick, so the first is back in its normal colours and its
  // hot letter can be told from the rest.
  EXPECT_EQ(CellAt(3, 2).Attr, MakeAttr(MenuSettings.Box.HotFg, MenuSettings.Box.PickBg)) << "the hot letter cell";
  EXPECT_EQ(CellAt(3, 3).Attr, MakeAttr(MenuSettings.InactiveFg, MenuSettings.Box.PickBg)) << "dimmed, no hot mark";
}

TEST_F(Engine, EscWithoutEscEndsRunAndUntouchedAction) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  addPicks(topic, {"~One", "~Two"});
  MenuSettings.EscEndsRun = false;
  PushKey(kKeyDown);
  // With EscEndsRun off this key must be swallowed. If it ended the run, Enter would stay in the
  // queue, no code would be recorded and no exception thrown.
  PushKey(27);
  PushKey(13);
  runUntilKeysEnd(topic);
  EXPECT_EQ(gDespatched, std::vector<uint16_t>{2}) << "Esc did nothing; the run went on";
  EXPECT_EQ(highlightedRow(2), 3) << "an untouched action leaves the menu as it was";
}

// Both runs must return by themselves: the calls are not wrapped for exhausted keys, so an action
// that failed to close its boxes would throw out of the test.
TEST_F(Engine, ActionsCloseLevelsAndEndTheRun) {
  MenuTopic parent, child;
  MenuInitTopic(child, "", 0, 0);
  addPicks(child, {"~x"}, 50);
  MenuInitTopic(parent, "", 0, 0);
  MenuAddPick(parent, "~Sub", true, 0, 1, &child);
  MenuAddPick(parent, "~Quit", true, 0, 2, nullptr);
  // Taken before any box opens and compared after both runs, so a cell left behind by the first
  // would also fail the second check.
  const std::string before = ScreenText();
  gNextAction = ActCloseAll;
  PushText("sx");
  MenuRun(parent);
  EXPECT_EQ(ScreenText(), before) << "every box closed and the screen restored";

  gNextAction = ActCloseLevel;
  // "x" closes only the submenu and brings back the parent, which then takes "q". Closing the
  // parent's own level leaves none, and the run ends.
  PushText("sxq");
  MenuRun(parent);
  EXPECT_EQ(gDespatched, (std::vector<uint16_t>{50, 50, 2}));
  EXPECT_EQ(ScreenText(), before);
}

// A box opens as a window of the window service does, shadow and all, and
// gives back the cells and colours it covered.
TEST_F(Engine, ShadowedBoxesGiveBackWhatTheyCovered) {
  MenuTopic parent, child;
  MenuInitTopic(child, "", 0, 0);
  addPicks(child, {"~x"}, 50);
  MenuInitTopic(parent, "", 0, 0);
  MenuAddPick(parent, "~Sub", true, 0, 1, &child);
  MenuAddPick(parent, "~Quit", true, 0, 2, nullptr);
  MenuSettings.Box.BoxStyle = 6;
  const Rect screen{1, 1, kScreenCols, ScreenRows};
  // A filled background in its own colour makes a cell restored with a blank or with the wrong
  // attribute visible; an empty screen could hide either.
  FillArea(screen, 2, 1, 177);
  const std::string before = SaveArea(screen);
  PushText("s");
  // The first Esc closes the submenu, the second the first box, which ends the run.
  PushKey(kKeyEsc);
  PushKey(kKeyEsc);
  MenuRun(parent);
  EXPECT_TRUE(SaveArea(screen) == before) << "every cell and colour given back";

  // The first box spans columns 1-8 and rows 1-4; the submenu columns 7-11
  // and rows 2-4.
  PushText("s");
  runUntilKeysEnd(parent);
  // The shadow falls one row below the box, whose last row is 4. The submenu ends in column 11, so
  // its shadow is looked for in column 12.
  EXPECT_EQ(CellAt(3, 5).Attr, kShadowAttr) << "the first box's shadow";
  EXPECT_EQ(CellAt(12, 3).Attr, kShadowAttr) << "the submenu's shadow";
  EXPECT_EQ(CellAt(12, 3).Char, 177) << "a shadow keeps the characters";
}

TEST_F(Engine, EscInASubmenuRedrawsTheParent) {
  MenuTopic parent, child;
  MenuInitTopic(child, "", 0, 0);
  addPicks(child, {"~x"}, 50);
  MenuInitTopic(parent, "Top", 0, 0);
  MenuAddPick(parent, "~Sub", true, 0, 1, &child);
  // The submenu overlaps the parent's right edge, so closing it has to bring back the frame.
  PushText("s");
  PushKey(27);
  runUntilKeysEnd(parent);
  // Three letters plus a frame and a mark column on each side make 7 columns; the title lies in
  // the frame row between line characters.
  EXPECT_EQ(RowChars(1, 1, 7), "\xDA\xC4Top\xC4\xBF") << "the parent's frame and title are whole again";
  EXPECT_EQ(highlightedRow(2), 2);
}

// A first box at columns 1-8, rows 1-7: One on row 2, Off (dimmed) on 3, a
// separator on 4, Sub on 5 and Last on 6. Sub opens a box at columns 7-11,
// rows 5-8, with x on row 6 and y on row 7; it covers the parent's right
// frame and marker column.
struct TwoLevelMenus {
  // The Sub pick is given the address of Child, so both live in one object that must outlast the
  // run and not be copied.
  MenuTopic Parent, Child;
  TwoLevelMenus() {
    MenuInitTopic(Child, "", 0, 0);
    addPicks(Child, {"~x", "~y"}, 50);
    MenuInitTopic(Parent, "", 0, 0);
    MenuAddPick(Parent, "~One", true, 0, 1, nullptr);
    MenuAddPick(Parent, "~Off", false, 0, 2, nullptr);
    MenuAddPick(Parent, "-", false, 0, 0, nullptr);
    MenuAddPick(Parent, "~Sub", true, 0, 4, &Child);
    MenuAddPick(Parent, "~Last", true, 0, 5, nullptr);
  }
};

struct Point {
  int col;
  int row;
};

// A click acts on the innermost box under the pointer. Cells that belong to no active pick do
// nothing, and a click on a visible part of the parent first closes the submenu.
TEST_F(Engine, AClickSelectsThePickUnderThePointerAndNothingElse) {
  const struct {
    const char* name;
    std::vector<Point> clicks;
    // x has code 50 and y 51, so the click at column 9, row 7 must record 51. In the case after
    // it, column 7 is the submenu's left frame lying over Last, and code 5 must not appear.
    std::vector<uint16_t> despatched;
    bool childOpen;
  } cases[] = {
      {"a pick", {{3, 6}}, {5}, false},
      {"the highlighted pick", {{7, 2}}, {1}, false},
      {"a dimmed pick", {{3, 3}}, {}, false},
      {"a separator", {{3, 4}}, {}, false},
      {"the left frame", {{1, 2}}, {}, false},
      {"the right frame", {{8, 6}}, {}, false},
      {"the bottom frame", {{3, 7}}, {}, false},
      {"the shadow", {{9, 3}}, {}, false},
      {"the desktop", {{40, 12}}, {}, false},
      {"a pick with a submenu opens it", {{2, 5}}, {}, true},
      {"a pick of the submenu", {{2, 5}, {9, 7}}, {51}, true},
      {"the submenu's frame over a parent pick", {{2, 5}, {7, 6}}, {}, true},
      {"a pick of the parent closes the submenu first", {{2, 5}, {3, 2}}, {1}, false},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    gDespatched.clear();
    // New topics for each case, so no case starts from a bar position or an open level that
    // another left.
    TwoLevelMenus menus;
    MenuSettings.Box.BoxStyle = 6;
    for (const Point& at : c.clicks) PushClick(at.col, at.row);
    runUntilKeysEnd(menus.Parent);
    EXPECT_EQ(gDespatched, c.despatched) << c.name;
    // The submenu's top right corner lies in column 11, beyond the parent's 8 columns, so the
    // parent cannot put that character there.
    EXPECT_EQ(CellAt(11, 5).Char == 0xBF, c.childOpen) << c.name << ": the submenu's corner";
  }
}

TEST_F(Engine, ClicksWithoutAPointerCellAndRightClicks) {
  TwoLevelMenus menus;
  PushKey(kKeyMouseLeftButton);  // no cell: nothing is under the pointer
  PushClick(2, 5);
  PushClick(40, 12, kKeyMouseRightButton);  // Esc, wherever it is
  runUntilKeysEnd(menus.Parent);
  EXPECT_TRUE(gDespatched.empty());
  EXPECT_NE(CellAt(11, 5).Char, 0xBF) << "the submenu closed";
  // Neither the click without a cell nor the right click at the far side of the screen may move
  // the bar; only the click on Sub did.
  EXPECT_EQ(highlightedRow(2), 5) << "the parent's bar stays on Sub";
}

// The hint of the innermost box's level is on the status line whenever the
// engine waits for a key, however the level changed.
TEST_F(Engine, StatusHintFollowsTheLevel) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    // Applies when X is picked in the submenu. The cases that never reach a despatched pick leave
    // it at ActNone.
    uint8_t action;
    const char* want;
  } cases[] = {
      {"first box", {}, ActNone, "top"},
      {"a submenu", {'S'}, ActNone, "sub"},
      {"closed by Esc", {'S', kKeyEsc}, ActNone, "top"},
      {"closed by the despatcher", {'S', 'X'}, ActCloseLevel, "top"},
      {"a pick that stays", {'S', 'X'}, ActRedrawPick, "sub"},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    TwoLevelMenus menus;
    MenuSettings.TopLevelHint = "top";
    MenuSettings.SubLevelHint = "sub";
    gNextAction = c.action;
    for (KeyCode key : c.keys) PushKey(key);
    runUntilKeysEnd(menus.Parent);
    // Each hint has three letters, and the blank after it shows that the rest of the line was
    // overwritten and not left with older text.
    EXPECT_EQ(RowChars(ScreenRows, 1, 4), std::string(c.want) + " ") << c.name;
  }
}

TEST_F(Engine, WithoutHintsTheStatusLineIsLeftAlone) {
  TwoLevelMenus menus;
  // Written before the run, as the engine would overwrite it on the first wait or when the level
  // changes if it treated missing hints as blanks.
  WriteAt(1, ScreenRows, 7, 0, "mine");
  PushKey('S');
  runUntilKeysEnd(menus.Parent);
  EXPECT_EQ(RowChars(ScreenRows, 1, 4), "mine");
}

// Runs inside the child process of a death test, so redirecting the output there does not affect
// the other tests.
void runAndPrintFatal(MenuTopic& topic) {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // so the death test sees the console line
  MenuRun(topic);
}

TEST_F(Engine, RunWithoutDespatcherIsError7) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  addPicks(topic, {"~One"});
  // A second MenuInit removes the despatcher that SetUp assigned; the topic made before it stays
  // usable.
  MenuInit();
  EXPECT_EXIT(runAndPrintFatal(topic), ::testing::ExitedWithCode(kExitMenuEngineFault),
              "Fatal Error \\(NestTTT -- A user procedure has not been assigned to despatcher");
}

TEST_F(Engine, AFifteenthBoxIsError5) {
  // The vector has its full size from the start, since the picks hold addresses of its elements
  // and growth would move them.
  std::vector<MenuTopic> topics(16);
  for (size_t i = 0; i < topics.size(); ++i) MenuInitTopic(topics[i], "", 0, 0);
  for (size_t i = 0; i + 1 < topics.size(); ++i) MenuAddPick(topics[i], "~Next", true, 0, 1, &topics[i + 1]);
  MenuAddPick(topics.back(), "~End", true, 0, 2, nullptr);
  // The first box opens without a key and each Enter opens one more, so the fourteenth asks for
  // box 15.
  for (int i = 0; i < 14; ++i) PushKey(13);
  EXPECT_EXIT(runAndPrintFatal(topics[0]), ::testing::ExitedWithCode(kExitMenuEngineFault),
              "Fatal Error \\(NestTTT -- Too many levels in menu. Change Max_Levels in NestTTT");
}

// Picks count from 1 and the topic has one, so number 2 is the first that does not exist. The
// check comes with the change itself and needs no run.
TEST_F(Engine, ChangingAPickThatDoesNotExistIsError6) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  addPicks(topic, {"~One"});
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        MenuChangePickText(topic, 2, "x");
      },
      ::testing::ExitedWithCode(kExitMenuEngineFault), "Topic does not exist, cannot modify");
}

TEST_F(Engine, ATopicWithoutActivePicksIsError3) {
  MenuTopic topic;
  MenuInitTopic(topic, "", 0, 0);
  // The topic is not empty: a single dimmed pick shows that active picks are counted, as the bar
  // needs one to stand on.
  MenuAddPick(topic, "~Off", false, 0, 1, nullptr);
  EXPECT_EXIT(runAndPrintFatal(topic), ::testing::ExitedWithCode(kExitMenuEngineFault), "No active picks in menu");
}

}  // namespace
