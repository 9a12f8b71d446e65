/*
 * Runs the pick list and the scan and clean drive dialogs on scripted keys, then checks the result
 * globals and the cells of a headless screen. Cases that differ just in data sit in tables, and
 * freshStart runs before each row because settings, ticks, cursor and screen are globals shared
 * with the row before. Keys are queued first, since PickList reads them until one ends the list or
 * the queue is empty. An ending key makes the call return with PickLastKey and PickLastIndex set;
 * an empty queue throws HeadlessKeysExhausted and leaves the window on the screen to be inspected.
 */
#include "menu/picklist.h"

#include <gtest/gtest.h>

#include "app/config.h"
#include "app/reset.h"
#include "dialogs/help.h"
#include "menu/engine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/drives.h"
#include "dialogs/helphooks.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/national_letters.h"

namespace {

constexpr uint8_t kTick = 251;
constexpr uint8_t kFrameVertical = 0xB3;
// Drawn over the whole screen by freshStart, so a cell that still holds it shows that nothing was
// drawn there or that a closed window put it back.
constexpr uint8_t kFill = 177;

using Keys = std::vector<KeyCode>;

void pushKeys(const Keys& keys) {
  for (KeyCode key : keys) PushKey(key);
}

// "A: (FD)", "B: (FD)", then hard disks, as the drive scan lists them.
std::vector<std::string> driveEntries(int count) {
  std::vector<std::string> entries;
  // The text is seven characters long, which makes a default window 14 columns wide: the item, two
  // marks, the tick, two spaces and two frames. The layout and click cases count on that width.
  for (int i = 0; i < count; ++i) entries.push_back(std::string(1, static_cast<char>('A' + i)) + (i < 2 ? ": (FD)" : ": (HD)"));
  return entries;
}

void useDrives(int count) {
  const std::vector<std::string> entries = driveEntries(count);
  // DriveList counts from 0 while the list numbers its items from 1, so item n is DriveList[n -
  // 1].
  for (int i = 0; i < count; ++i) DriveList[i] = entries[i];
  DriveCount = count;
}

// The settings as the configuration step leaves them.
void useStartUpSettings() {
  PickListInit();
  MenuInit();
  HelpInit();
  CopyColoursToEngines();
}

// These are worked out at each call so that the expected value follows the colours freshStart has
// just set; a constant would be built before any test had set them.
uint8_t plainAttr() { return MakeAttr(Colour(MenuFore), Colour(MenuBack)); }
uint8_t hotAttr() { return MakeAttr(Colour(MenuHotFore), Colour(MenuBack)); }
uint8_t highlightAttr() { return MakeAttr(Colour(SelectFore), Colour(SelectBack)); }
uint8_t borderAttr() { return MakeAttr(Colour(WindowBorderFore), Colour(WindowBack)); }

// Runs the list until the script runs out, leaving it on the screen.
void showUntilKeysRunOut(const std::vector<std::string>& items, int width = 10) {
  // The throw is itself a check: a list that ended on one of the scripted keys would return and
  // fail here. PickCurrent and PickTop can still be read afterwards, as the exception leaves the
  // list in the middle of its work.
  EXPECT_THROW(PickList(items, width), HeadlessKeysExhausted);
}

void showDialogUntilKeysRunOut(void (*dialog)()) { EXPECT_THROW(dialog(), HeadlessKeysExhausted); }

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override { freshStart(); }

  // Also called inside the table loops, because SetUp runs once for the whole test. The default
  // colours are set before useStartUpSettings copies colours to the engines, and the pattern is
  // drawn after the headless screen is in place.
  static void freshStart() {
    ResetShell();
    UseHeadlessScreen();
    SetDefaultColours(true);
    SetDefaultSetup();
    useStartUpSettings();
    FillArea({1, 1, 80, 25}, 2, 1, kFill);
  }
};

// setup changes PickListSettings after freshStart, so a row states just what differs from the
// defaults. want is the outer rectangle, frame included.
struct LayoutCase {
  const char* name;
  void (*setup)(PickListSettingsRecord&);
  int count;
  int itemLength;
  int width;
  Rect want;
};

// An item of 7 needs 14 columns, so a centred window starts at (80 - 14) / 2 = 33 and ends at 46;
// three items need 5 rows with the frames, 7 to 11. Twelve items stop at ten lines, rows 7 to 18.
// A window that would cross an edge is moved or shortened: ListX 75 becomes 67 so that the right
// frame lands on 80, ListY 20 leaves room for four items, and ListY 30 is pulled up to 23, which
// leaves room for one.
const LayoutCase kLayouts[] = {
    {"scan drive list", [](PickListSettingsRecord& s) { s.ListX = 58; s.ListY = 13; }, 3, 7, 10, {58, 13, 71, 17}},
    {"clean drive list", [](PickListSettingsRecord& s) { s.ListX = 66; s.ListY = 9; }, 3, 7, 10, {66, 9, 79, 13}},
    {"centred from row 7", [](PickListSettingsRecord&) {}, 3, 7, 10, {33, 7, 46, 11}},
    {"ListX names the right frame", [](PickListSettingsRecord& s) { s.XIsLeft = false; s.ListX = 40; }, 3, 7, 10,
     {27, 7, 40, 11}},
    {"ten rows at most", [](PickListSettingsRecord&) {}, 12, 7, 10, {33, 7, 46, 18}},
    {"rows set", [](PickListSettingsRecord& s) { s.ListRows = 3; }, 12, 7, 10, {33, 7, 46, 11}},
    {"cut at the last row", [](PickListSettingsRecord& s) { s.ListY = 20; }, 12, 7, 10, {33, 20, 46, 25}},
    {"items cut to their capacity", [](PickListSettingsRecord&) {}, 3, 20, 4, {34, 7, 44, 11}},
    {"width set", [](PickListSettingsRecord& s) { s.ListWidth = 20; }, 3, 7, 10, {27, 7, 52, 11}},
    {"too wide for the screen", [](PickListSettingsRecord&) {}, 3, 100, 200, {1, 7, 80, 11}},
    {"past the right edge", [](PickListSettingsRecord& s) { s.ListX = 75; }, 3, 7, 10, {67, 7, 80, 11}},
    {"right frame too far left", [](PickListSettingsRecord& s) { s.XIsLeft = false; s.ListX = 5; }, 3, 7, 10,
     {1, 7, 14, 11}},
    {"below the screen", [](PickListSettingsRecord& s) { s.ListY = 30; }, 3, 7, 10, {33, 23, 46, 25}},
};

TEST_F(PickListTest, WindowFollowsTheSettingsAndStaysOnScreen) {
  for (const LayoutCase& c : kLayouts) {
    freshStart();
    c.setup(PickListSettings);
    showUntilKeysRunOut(std::vector<std::string>(c.count, std::string(c.itemLength, 'x')), c.width);
    // Two opposite corners fix the whole rectangle: 0xDA is the upper left corner and 0xD9 the
    // lower right one.
    EXPECT_EQ(CellAt(c.want.Col1, c.want.Row1).Char, 0xDA) << c.name;
    EXPECT_EQ(CellAt(c.want.Col2, c.want.Row2).Char, 0xD9) << c.name;
    EXPECT_EQ(CellAt(c.want.Col1, c.want.Row1).Attr, borderAttr()) << c.name;
  }
}

TEST_F(PickListTest, AnOverWideItemIsCutToTheWindow) {
  showUntilKeysRunOut({std::string(100, 'x')}, 200);
  // At the full 80 columns the frame is in column 1, the mark, tick and space are in 2 to 4, and
  // the text fills 5 to 78, which is 74 characters.
  EXPECT_EQ(RowChars(8, 5, 78), std::string(74, 'x'));
  EXPECT_EQ(CellAt(80, 8).Char, kFrameVertical);
}

TEST_F(PickListTest, ItemsShowMarksTicksAndTheHotCharacter) {
  PickListSettings.ListX = 58;
  PickListSettings.ListY = 13;
  PickListSettings.LeftMark = 16;
  PickListSettings.RightMark = 17;
  PickListSettings.KeepSelections = true;
  PickSelected[1] = true;
  // Going Down and back Up makes the second line lose the highlight again, so its row shows that
  // the marks and bar colours are taken away, not merely that they were absent from the start.
  pushKeys({kKeyDown, kKeyUp});
  showUntilKeysRunOut({"A: (FD)", "xy9Z", "none"});

  // Column 59 is the first inside the frame: left mark, tick (0xFB is 251), space, seven
  // characters of text, space, right mark. Shorter items are padded to the longest, so the lines
  // are 12 columns wide.
  EXPECT_EQ(RowChars(14, 59, 70), "\x10\xFB A: (FD) \x11") << "highlighted and ticked";
  EXPECT_EQ(CellAt(59, 14).Attr, highlightAttr());
  EXPECT_EQ(CellAt(70, 14).Attr, highlightAttr());

  EXPECT_EQ(RowChars(15, 59, 70), "   xy9Z     ") << "plain, the marks gone";
  // The text starts at column 62, so x and y are at 62 and 63, the 9 is at 64 and the Z at 65.
  EXPECT_EQ(CellAt(64, 15).Attr, hotAttr()) << "the first digit or capital";
  EXPECT_EQ(CellAt(65, 15).Attr, plainAttr()) << "only the first";
  EXPECT_EQ(CellAt(62, 15).Attr, plainAttr());

  for (int col = 59; col <= 70; ++col) EXPECT_EQ(CellAt(col, 16).Attr, plainAttr()) << "no hot character, column " << col;
  EXPECT_EQ(CellAt(71, 15).Char, kFrameVertical) << "a list that fits has no scroll marks";
}

struct MoveCase {
  const char* name;
  int count;
  Keys keys;
  int want;
};

// The cursor starts on item 1 and the test adds the final Enter. Three Downs in three items go 2,
// 3, 1, while three mouse steps go 2, 3, 3. Twelve items exceed the ten rows, and then the arrow
// keys stop at the ends too.
const MoveCase kMoves[] = {
    {"Down on the last goes to the first", 3, {kKeyDown, kKeyDown, kKeyDown}, 1},
    {"Up on the first goes to the last", 3, {kKeyUp}, 3},
    {"the mouse stops at the last", 3, {kKeyMouseDown, kKeyMouseDown, kKeyMouseDown}, 3},
    {"the mouse stops at the first", 3, {kKeyMouseUp}, 1},
    {"a scrolling list stops at the last", 12, {kKeyEnd, kKeyDown}, 12},
    {"a scrolling list stops at the first", 12, {kKeyUp}, 1},
    {"PgDn in a list that fits", 3, {kKeyPgDn}, 3},
    {"PgUp in a list that fits", 3, {kKeyDown, kKeyPgUp}, 1},
};

TEST_F(PickListTest, WrapOnlyWithTheArrowKeysInAListThatFits) {
  for (const MoveCase& c : kMoves) {
    freshStart();
    pushKeys(c.keys);
    PushKey(kKeyEnter);
    PickList(driveEntries(c.count), 10);
    EXPECT_EQ(PickLastKey, kKeyEnter) << c.name;
    EXPECT_EQ(PickLastIndex, c.want) << c.name;
  }
}

struct ScrollCase {
  const char* name;
  Keys keys;
  int current;
  int top;
  uint8_t upMark;
  uint8_t downMark;
};

// With 26 items in ten rows, top can be at most 26 - 10 + 1 = 17. PgDn adds ten to cursor and top:
// 1 and 1 become 11 and 11, then 21 and 17 after the cut, then 26 and 17. End and PgUp give 26 -
// 10 = 16 and 17 - 10 = 7. The up mark shows while top is above 1 and the down mark while top is
// below 17; otherwise the plain frame character stands there.
const ScrollCase kScrolls[] = {
    {"opened", {}, 1, 1, kFrameVertical, 0x19},
    {"PgDn moves by ten", {kKeyPgDn}, 11, 11, 0x18, 0x19},
    {"PgDn never shows past the last", {kKeyPgDn, kKeyPgDn}, 21, 17, 0x18, kFrameVertical},
    {"PgDn near the end goes to the last", {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 26, 17, 0x18, kFrameVertical},
    {"PgUp from the last", {kKeyEnd, kKeyPgUp}, 16, 7, 0x18, 0x19},
    {"PgUp near the top", {kKeyDown, kKeyDown, kKeyPgUp}, 1, 1, kFrameVertical, 0x19},
    {"Down past the window scrolls one", Keys(10, kKeyDown), 11, 2, 0x18, 0x19},
    {"Up past the window scrolls one", {kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp,
                                        kKeyUp, kKeyUp},
     16, 16, 0x18, 0x19},
    {"Home", {kKeyEnd, kKeyHome}, 1, 1, kFrameVertical, 0x19},
};

TEST_F(PickListTest, TwentySixDrivesScrollInTenRows) {
  for (const ScrollCase& c : kScrolls) {
    freshStart();
    useDrives(26);
    pushKeys(c.keys);
    showDialogUntilKeysRunOut(PickScanDrives);
    EXPECT_EQ(PickCurrent, c.current) << c.name;
    EXPECT_EQ(PickTop, c.top) << c.name;
    EXPECT_EQ(CellAt(71, 24).Char, 0xD9) << c.name << ": ten rows";
    EXPECT_EQ(RowChars(14, 62, 68), DriveList[c.top - 1]) << c.name;
    // Row 23 is the tenth line and shows item top + 9, which is index top + 8. At top 17 that is
    // index 25, the last drive.
    EXPECT_EQ(RowChars(23, 62, 68), DriveList[c.top + 8]) << c.name;
    EXPECT_EQ(CellAt(71, 14).Char, c.upMark) << c.name;
    EXPECT_EQ(CellAt(71, 23).Char, c.downMark) << c.name;
    EXPECT_EQ(CellAt(71, 23).Attr, borderAttr()) << c.name;
    EXPECT_EQ(CellAt(60, 14 + c.current - c.top).Attr, highlightAttr()) << c.name;
  }
}

struct SearchCase {
  const char* name;
  std::vector<std::string> items;
  const char* typed;
  int current;
  int top;
};

const SearchCase kSearches[] = {
    {"c moves to drive C", driveEntries(26), "c", 3, 1},
    {"C moves to drive C", driveEntries(26), "C", 3, 1},
    {"again with one C changes nothing", driveEntries(26), "cc", 3, 1},
    {"a hit outside the window shows from it", driveEntries(26), "m", 13, 13},
    {"a hit near the end shows the last page", driveEntries(26), "z", 26, 17},
    {"only digits and letters search", driveEntries(26), "-", 1, 1},
    {"the search wraps", {"Apple", "Banana", "Avocado"}, "aa", 1, 1},
    {"the first digit or capital is the key", {"x", "lower Case", "9 lives"}, "c9", 3, 1},
};

TEST_F(PickListTest, TypingACharacterFindsTheNextItemWithIt) {
  for (const SearchCase& c : kSearches) {
    freshStart();
    PushText(c.typed);
    PushKey(kKeyEsc);
    PickList(c.items, 10);
    // Esc reports the cursor in PickLastIndex as well, which is how the place found by the search
    // is read here.
    EXPECT_EQ(PickLastIndex, c.current) << c.name;
    EXPECT_EQ(PickTop, c.top) << c.name;
  }
}

struct ToggleCase {
  const char* name;
  bool allowed;
  Keys keys;
  std::vector<bool> ticks;
  int current;
};

const ToggleCase kToggles[] = {
    {"Space ticks", true, {kKeySpace}, {true, false, false}, 1},
    {"Space again unticks", true, {kKeySpace, kKeySpace}, {false, false, false}, 1},
    {"the cursor stays", true, {kKeySpace, kKeyDown, kKeySpace}, {true, true, false}, 2},
    {"not allowed", false, {kKeySpace, kKeyDown, kKeySpace}, {false, false, false}, 2},
};

// The list ends with Esc: the ticks are handed back even when abandoned.
TEST_F(PickListTest, SpaceTogglesOnlyWhenAllowed) {
  for (const ToggleCase& c : kToggles) {
    freshStart();
    PickListSettings.ToggleAllowed = c.allowed;
    pushKeys(c.keys);
    PushKey(kKeyEsc);
    PickList(driveEntries(3), 10);
    EXPECT_EQ(PickLastKey, kKeyEsc) << c.name;
    EXPECT_EQ(PickLastIndex, c.current) << c.name;
    // PickSelected is indexed by item number from 1, the expected vector from 0.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(PickSelected[n], c.ticks[n - 1]) << c.name << ", item " << n;
  }
}

TEST_F(PickListTest, ATickShowsOnTheCursorBarAtOnce) {
  PickListSettings.ToggleAllowed = true;
  PushKey(kKeySpace);
  showUntilKeysRunOut(driveEntries(3));
  // The centred window has its frame at column 33 and the mark at 34, so the first item's tick is
  // at column 35, row 8. No key moves the cursor, so Space itself has to redraw the line.
  EXPECT_EQ(CellAt(35, 8).Char, kTick);
  EXPECT_EQ(CellAt(35, 8).Attr, highlightAttr());
}

TEST_F(PickListTest, WithoutKeepSelectionsAListStartsUnticked) {
  PickSelected[2] = true;
  PushKey(kKeyEnter);
  PickList(driveEntries(3), 10);
  EXPECT_FALSE(PickSelected[2]);
}

struct EndCase {
  const char* name;
  bool escAllowed;
  KeyCode key;
  bool ends;
};

const EndCase kEnds[] = {
    {"Enter", true, kKeyEnter, true},
    {"a click off the list", true, kKeyMouseLeftButton, false},
    {"Esc", true, kKeyEsc, true},
    {"right button", true, kKeyMouseRightButton, true},
    {"Esc not allowed", false, kKeyEsc, false},
    {"right button not allowed", false, kKeyMouseRightButton, false},
};

TEST_F(PickListTest, EndKeysAndEsc) {
  for (const EndCase& c : kEnds) {
    freshStart();
    PickListSettings.ListEscAllowed = c.escAllowed;
    PushKey(kKeyDown);
    // The Enter queued after the key under test stops a list that ignored that key: PickLastKey is
    // then Enter and the queue is empty. If the key did end the list, the Enter is still waiting
    // and PendingKeys is 1. The Down before them makes the expected index 2, so it cannot be
    // mistaken for the starting position.
    PushKey(c.key);
    PushKey(kKeyEnter);
    PickList(driveEntries(3), 10);
    EXPECT_EQ(PickLastKey, c.ends ? c.key : kKeyEnter) << c.name;
    EXPECT_EQ(PendingKeys(), c.ends ? 1 : 0) << c.name;
    EXPECT_EQ(PickLastIndex, 2) << c.name;
  }
}

struct ClickCase {
  const char* name;
  int items;
  bool toggles;
  Keys before;
  int col;
  int row;
  KeyCode lastKey;
  int index;
  int ticked;  // the one ticked item, or 0
};

// Three items fill rows 8-10 of the window at columns 33-46; twenty-six
// fill rows 8-17. Every script ends in Esc.
const ClickCase kClicks[] = {
    {"a tick list ticks the line", 3, true, {}, 40, 10, kKeyEsc, 3, 3},
    {"a pick list accepts the line", 3, false, {}, 40, 9, kKeyEnter, 2, 0},
    {"the tick column is on the line", 3, false, {}, 35, 10, kKeyEnter, 3, 0},
    {"a scrolled list counts from the top line", 26, false, {kKeyPgDn}, 40, 9, kKeyEnter, 12, 0},
    {"the left frame", 3, true, {kKeyDown}, 33, 9, kKeyEsc, 2, 0},
    {"the right frame", 3, true, {}, 46, 9, kKeyEsc, 1, 0},
    {"the top frame", 3, false, {}, 40, 7, kKeyEsc, 1, 0},
    {"the desktop", 3, false, {}, 10, 9, kKeyEsc, 1, 0},
};

// An accepted line is reported as Enter and leaves the Esc unread. After PgDn top is 11, so row 9,
// the second line, is item 12. In the left frame case Down has already put the cursor on row 9, so
// a click wrongly taken as being on the line would show up as a tick on item 2.
TEST_F(PickListTest, AClickOnALineActsThereAsSpaceOrEnterWould) {
  for (const ClickCase& c : kClicks) {
    freshStart();
    PickListSettings.ToggleAllowed = c.toggles;
    pushKeys(c.before);
    PushClick(c.col, c.row);
    PushKey(kKeyEsc);
    PickList(driveEntries(c.items), 10);
    EXPECT_EQ(PickLastKey, c.lastKey) << c.name;
    EXPECT_EQ(PickLastIndex, c.index) << c.name;
    for (int n = 1; n <= c.items; ++n) EXPECT_EQ(PickSelected[n], n == c.ticked) << c.name << ", item " << n;
  }
}

struct SeenKey {
  KeyCode key;
  int index;
  // Lets EXPECT_EQ compare two whole vectors of these.
  bool operator==(const SeenKey&) const = default;
};

// Global because the hook is a plain function with no argument for a caller's data. It outlives
// the test, so the test clears it first.
std::vector<SeenKey> gSeen;

// Swallows F1 and Esc, and turns q into Enter.
void recordingHook(KeyCode& key, int index) {
  // Recorded before the key is changed, so the log holds what was read and not what the list acted
  // on. A key set to 0 makes the list do nothing, which is why the swallowed Esc does not end it.
  gSeen.push_back({key, index});
  if (key == kKeyF1 || key == kKeyEsc) key = 0;
  if (key == 'q') key = kKeyEnter;
}

TEST_F(PickListTest, TheHookSeesEveryKeyFirst) {
  gSeen.clear();
  PickListSettings.ListHook = recordingHook;
  pushKeys({kKeyDown, kKeyF1, kKeyEsc, 'q'});
  PickList(driveEntries(3), 10);
  // The index is the cursor before the key acts: Down is seen at 1 and moves to 2, where the other
  // three arrive.
  const std::vector<SeenKey> want = {{kKeyDown, 1}, {kKeyF1, 2}, {kKeyEsc, 2}, {'q', 2}};
  EXPECT_EQ(gSeen, want);
  EXPECT_EQ(PickLastKey, kKeyEnter) << "the key after the hook";
  EXPECT_EQ(PickLastIndex, 2);
}

TEST_F(PickListTest, NoItemsReturnsEscAtOnce) {
  PushKey(kKeyEnter);
  PickList({}, 10);
  EXPECT_EQ(PickLastKey, kKeyEsc);
  EXPECT_EQ(PickLastIndex, 0);
  EXPECT_EQ(PendingKeys(), 1) << "no key read";
  // With items, the corner of the centred window would be in this cell.
  EXPECT_EQ(CellAt(33, 7).Char, kFill) << "nothing drawn";
}

// A list longer than the ticks' room loses no item: the last one is shown
// and picked, but only the items within that room can be ticked.
TEST_F(PickListTest, ItemsPastTheTicksRoomArePickedButNotTicked) {
  const std::vector<std::string> items(kMaxPickItems + 2, "x");
  pushKeys({kKeyEnd, kKeyEnter});
  PickList(items, 10);
  EXPECT_EQ(PickLastIndex, kMaxPickItems + 2);
  EXPECT_EQ(PickLastKey, kKeyEnter);

  freshStart();
  PickListSettings.ToggleAllowed = true;
  // End goes to item kMaxPickItems + 2, where Space rings the bell. Two Ups lead back to item
  // kMaxPickItems, which still has a tick of its own.
  pushKeys({kKeyEnd, kKeySpace, kKeyUp, kKeyUp, kKeySpace, kKeyEnter});
  PickList(items, 10);
  EXPECT_EQ(BellCount(), 1) << "the last item cannot be ticked";
  EXPECT_TRUE(PickSelected[kMaxPickItems]);
  EXPECT_EQ(PickLastIndex, kMaxPickItems);
}

// drives is a pointer to a member array, so one test body can work on either drive table of
// CurrentSetup.
struct DriveDialogCase {
  const char* name;
  void (*dialog)();
  uint8_t (SetupRecord::*drives)[kDriveSlots];
  int col1;
  int row1;
  uint16_t topic;
};

const std::string kDriveHint = " F1 - Help  \x18,\x19 - Move  Space - Toggle  Enter - Accept  Esc - Abandon";
const std::string kMenuHint = " F1 - Help  \x18,\x19 - Move  Enter - Select  Esc - Last menu";

const DriveDialogCase kDialogs[] = {
    {"scan", PickScanDrives, &SetupRecord::ScanDrives, 58, 13, 105},
    {"clean", PickCleanDrives, &SetupRecord::CleanDrives, 66, 9, 115},
};

TEST_F(PickListTest, DriveDialogsShowTheSavedTicks) {
  for (const DriveDialogCase& c : kDialogs) {
    freshStart();
    useDrives(3);
    uint8_t* drives = CurrentSetup.*c.drives;
    std::fill_n(drives, kDriveSlots, 0);
    // Index 1 is drive B, the second item: its line is two rows below the top frame, and its tick
    // two columns right of the left frame, after the mark.
    drives[1] = 1;
    showDialogUntilKeysRunOut(c.dialog);
    EXPECT_EQ(CellAt(c.col1, c.row1).Char, 0xDA) << c.name;
    EXPECT_EQ(CellAt(c.col1 + 2, c.row1 + 2).Char, kTick) << c.name << ": drive B";
    EXPECT_EQ(CellAt(c.col1 + 2, c.row1 + 3).Char, ' ') << c.name << ": drive C";
    EXPECT_EQ(RowChars(25, 1, static_cast<int>(kDriveHint.size())), kDriveHint) << c.name;
    EXPECT_EQ(HelpTopic, c.topic) << c.name;
  }
}

struct DriveEnding {
  const char* name;
  KeyCode key;
  bool stored;
};

const DriveEnding kDriveEndings[] = {
    {"Esc keeps the drives", kKeyEsc, false},
    {"Enter stores the ticks", kKeyEnter, true},
};

TEST_F(PickListTest, DriveDialogsStoreTheTicksOnlyForEnter) {
  for (const DriveDialogCase& d : kDialogs) {
    for (const DriveEnding& e : kDriveEndings) {
      freshStart();
      useDrives(3);
      uint8_t* drives = CurrentSetup.*d.drives;
      std::fill_n(drives, kDriveSlots, 0);
      drives[0] = 1;
      // Drive A starts ticked, so Space unticks it, and after Down the second Space ticks B. Enter
      // must store 0, 1, 0, while Esc must leave 1, 0, 0. Starting with a ticked drive covers
      // removing a tick as well as adding one.
      pushKeys({kKeySpace, kKeyDown, kKeySpace, e.key});
      d.dialog();
      EXPECT_EQ(drives[0], e.stored ? 0 : 1) << d.name << ", " << e.name;
      EXPECT_EQ(drives[1], e.stored ? 1 : 0) << d.name << ", " << e.name;
      EXPECT_EQ(drives[2], 0) << d.name << ", " << e.name;
      // The dialogs share PickListSettings with other lists. Left on, these two would let a later
      // plain list toggle its items and start with old ticks.
      EXPECT_FALSE(PickListSettings.ToggleAllowed) << d.name << ", " << e.name;
      EXPECT_FALSE(PickListSettings.KeepSelections) << d.name << ", " << e.name;
      EXPECT_EQ(CellAt(d.col1, d.row1).Char, kFill) << d.name << ", " << e.name << ": the screen beneath is back";
      EXPECT_EQ(RowChars(25, 1, static_cast<int>(kMenuHint.size())), kMenuHint) << d.name << ", " << e.name;
    }
  }
}

TEST_F(PickListTest, AClickInADriveDialogTicksTheDriveForEnterToStore) {
  for (const DriveDialogCase& d : kDialogs) {
    freshStart();
    useDrives(3);
    uint8_t* drives = CurrentSetup.*d.drives;
    std::fill_n(drives, kDriveSlots, 0);
    // Where toggling is allowed a click acts as Space, so it ticks the drive without closing the
    // dialog, and the Enter after it is still needed to store the tick.
    PushClick(d.col1 + 5, d.row1 + 2);  // on drive B
    PushKey(kKeyEnter);
    d.dialog();
    EXPECT_EQ(drives[0], 0) << d.name;
    EXPECT_EQ(drives[1], 1) << d.name;
  }
}

TEST_F(PickListTest, DriveDialogsWithoutDrivesChangeNothing) {
  PushKey(kKeyEnter);
  PickScanDrives();
  // The Enter still in the queue shows that the dialog returned without reading a key.
  EXPECT_EQ(PendingKeys(), 1);
  EXPECT_EQ(CellAt(58, 13).Char, kFill);
}

TEST_F(PickListTest, NationalLettersNeitherMoveNorTickNorEnd) {
  useDrives(5);
  const std::vector<std::string> items = driveEntries(5);
  PushKey(kKeyDown);
  showUntilKeysRunOut(items);
  // The reference picture comes from the same list with Down alone, so the letters in the second
  // run must add nothing to it. A letter that ended the list would make PickList return and fail
  // the expected throw, and one that moved the cursor would take PickCurrent away from 2.
  const std::string before = ScreenText();
  freshStart();
  PushKey(kKeyDown);
  for (KeyCode letter : kNationalLetters) PushKey(letter);
  showUntilKeysRunOut(items);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(PickCurrent, 2);
}

}  // namespace
