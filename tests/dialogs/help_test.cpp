/*
 * Opens ShowHelp on a help file in a temporary DOS tree and reads back what is drawn. Files come
 * either from the help compiler, for tests of topics, links and history, or are put together byte
 * by byte, for contents it would refuse. openAfter queues keys and reports whether help was still
 * open when they ran out; if so, its window stays on the screen for checking. Tests of the
 * missing-file notice install a device of their own instead, because that notice closes again
 * before ShowHelp returns.
 */
#include "dialogs/help.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screen/backend.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"
#include "support/dos_tree.h"
#include "support/help_sources.h"

namespace {

using Keys = std::vector<KeyCode>;

constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;

// ---- help files byte by byte, for files the compiler would refuse

std::string le16(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
// Low word first and low byte first within it: 12 becomes 0C 00 00 00.
std::string le32(uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

// Five bytes: column, row, length and a two-byte target. Column and row count from 1 within the
// text area, and the length is one less than the cells lit, so 0 stands for a single cell.
std::string rawLink(int col, int row, int length, uint32_t target) {
  return std::string{static_cast<char>(col), static_cast<char>(row), static_cast<char>(length)} + le16(target);
}

// L and T as given, then whatever follows them.
std::string rawTopic(int links, uint32_t length, const std::string& rest) {
  // Neither count is checked against rest, so a test can announce three links and supply one, or
  // claim more text than follows.
  return static_cast<char>(links) + le16(length) + rest;
}

// The header is five magic bytes, two for the highest topic number and a zero byte, 8 in all, then
// four per offset. The highest number is independent of the offsets given, so a file can claim
// more topics than its table holds.
std::string rawHeader(uint32_t highest, const std::vector<uint32_t>& offsets) {
  std::string header = "ZKHLP" + le16(highest) + '\0';
  for (uint32_t offset : offsets) header += le32(offset);
  return header;
}

// Topics 0.. in order, each at its own offset.
std::string rawHelpFile(const std::vector<std::string>& topics) {
  std::vector<uint32_t> offsets;
  std::string body;
  // Offsets count from the start of the file, so the table size must be known before the first one
  // is written. With two topics the table ends at 8 + 4 * 2 = 16; if the first topic takes 11
  // bytes, the second is at 27.
  const auto tableEnd = static_cast<uint32_t>(8 + 4 * topics.size());
  for (const std::string& topic : topics) {
    offsets.push_back(tableEnd + static_cast<uint32_t>(body.size()));
    body += topic;
  }
  // The highest number is the count less one, so there must be at least one topic; an empty list
  // would wrap and be written as 65535.
  return rawHeader(static_cast<uint32_t>(topics.size() - 1), offsets) + body;
}

// A device that keeps what was on the screen during a timed wait and ends
// the wait with a key; other waits take the scripted keys.
int gTimedWaits = 0;
std::string gScreenDuringWait;
std::vector<KeyCode> gRecorderKeys;

// Queued keys are served first, whatever the timeout. After them a timed wait is counted, the
// screen is recorded and an x ends the wait at once, so tests need not sit through it.
bool keyForTimedWait(int timeoutMs, DecodedKey& key) {
  if (!gRecorderKeys.empty()) {
    key = DecodedKey{gRecorderKeys.front()};
    gRecorderKeys.erase(gRecorderKeys.begin());
    return true;
  }
  // A negative timeout is a wait without limit. With no key left it could never end, so it throws,
  // which openAfter reports as help still open.
  if (timeoutMs < 0) throw HeadlessKeysExhausted();
  ++gTimedWaits;
  gScreenDuringWait = ScreenText();
  key = DecodedKey{'x'};
  return true;
}

// Replaces the backend installed by UseHeadlessScreen, so it is called after that. Keys are passed
// as the argument because this device reads them from gRecorderKeys.
void useWaitRecorder(const Keys& keys = {}) {
  gRecorderKeys = keys;
  gTimedWaits = 0;
  gScreenDuringWait.clear();
  InstallBackend(ScreenBackend{[] {}, keyForTimedWait, [] {}, [](int) {}, [] { return 50; }, [] { return true; },
                               [] {}, [] {}, [] {}, [] { return -1; }, [] { return ScreenSize{kScreenCols, kNormalRows}; }});
}

std::string rowOf(const std::string& screen, int row) {
  size_t at = 0;
  // Rows count from 1 and are found by their line ends, not by a fixed width, since box characters
  // take several bytes in the text.
  for (int i = 1; i < row; ++i) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

// The tildes mark the highlighted parts of a hint and take no cell of their own. The rest is
// padded to the full screen width, as the status line is.
std::string withoutTildes(std::string_view hint) {
  std::string shown;
  for (char ch : hint)
    if (ch != '~') shown.push_back(ch);
  shown.resize(kScreenCols, ' ');
  return shown;
}

class Help : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    UseHeadlessScreen();
    SetDefaultColours(true);
    WorkDir = "C:\\WORK\\";
  }

  void build(const std::map<int, std::string>& topics) {
    // A failed assertion leaves only this helper and the test goes on, so a compile error is
    // reported here first and wrong screens follow from it.
    const HelpBuild built = CompileHelp(host("c/Work"), topics);
    ASSERT_EQ(built.ExitCode, 0) << built.Messages;
  }
  void writeHelp(const std::string& bytes) { makeFile("c/Work/ZORVALIN.HLP", bytes); }

  // True when help was still open once the keys ran out.
  static bool openAfter(int topic, const Keys& keys) {
    for (KeyCode key : keys) PushKey(key);
    try {
      ShowHelp(topic);
      return false;
    } catch (const HeadlessKeysExhausted&) {
      return true;
    }
  }

  // The frame is on row 2, so text row 1 is screen row 3, or row 13 with an offset of 10.
  static int textRow(int row) { return WindowRowOffset + 2 + row; }
  static std::string shownRow(int row) {
    std::string text = RowChars(textRow(row), 10, 70);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  static uint8_t textAttr() { return MakeAttr(HelpColours.TextFg, HelpColours.TextBg); }
  static uint8_t linkAttr() { return MakeAttr(HelpColours.LinkFg, HelpColours.LinkBg); }
  static uint8_t selectAttr() { return MakeAttr(HelpColours.SelectFg, HelpColours.SelectBg); }
};

// ---- topics, links and the history

std::map<int, std::string> navigationTopics() {
  // The numbers leave gaps on purpose: 30 lies between topics and 99 above the highest, 46. Topics
  // 1 to 11 are added below, each linked to the next, which gives a chain long enough to overflow
  // the history.
  std::map<int, std::string> topics = {
      {0, "Index"},
      {12, "Topic 12"},
      {20, "Topic 20\n{first|1}"},
      {40, "Links\n{one|40} {two|40} {three|40}"},
      {41, "Two links\n{x|0}   {abcd|0}"},
      {42, "Nothing here"},
      {46, "Topic 46\n{twelve|12}"},
  };
  for (int topic = 1; topic <= 11; ++topic)
    topics[topic] = "Topic " + std::to_string(topic) + "\n{next|" + std::to_string(topic + 1) + "}";
  return topics;
}

struct ShownCase {
  const char* name;
  int topic;
  Keys keys;
  const char* shown;
};

const ShownCase kShown[] = {
    {"the topic asked for", 46, {}, "Topic 46"},
    {"Enter follows the link", 46, {kKeyEnter}, "Topic 12"},
    {"the left button follows the link", 46, {kKeyMouseLeftButton}, "Topic 12"},
    {"F2 after a link goes to the index, not back", 46, {kKeyEnter, kKeyF2}, "Index"},
    {"F2 at the first topic goes to the index", 46, {kKeyF2}, "Index"},
    {"F2 stays at the index", 46, {kKeyF2, kKeyF2, kKeyF2}, "Index"},
    {"F1 shows the index", 46, {kKeyF1}, "Index"},
    {"F1 leaves the history alone", 20, {kKeyEnter, kKeyEnter, kKeyF1, kKeyF2}, "Topic 1"},
    {"a number above the highest shows the index", 99, {}, "Index"},
    {"a number between topics shows the index", 30, {}, "Index"},
    {"only the low byte of the number counts", 256 + 46, {}, "Topic 46"},
    {"other keys do nothing", 46, {'a', kKeyF3, kKeyIns}, "Topic 46"},
};

// The opening topic does not enter the history, only topics reached by links do: from 46 one link
// and F2 lead to the index, while from 20 two links and F2 lead back to topic 1. The number 256 +
// 46 = 302 has the low byte 46 and so opens topic 46.
TEST_F(Help, ShowsTheTopicTheKeysLeadTo) {
  build(navigationTopics());
  for (const ShownCase& c : kShown) {
    UseHeadlessScreen();
    ASSERT_TRUE(openAfter(c.topic, c.keys)) << c.name;
    EXPECT_EQ(shownRow(1), c.shown) << c.name;
  }
}

// Ten of the eleven topics reached are kept, so topic 1 drops out. Nine presses of F2 go from
// topic 11 back to 2, and the tenth finds nothing older.
TEST_F(Help, TheHistoryKeepsTheLastTenTopics) {
  build(navigationTopics());
  // Eleven links from topic 20 reach topics 1 to 11; F2 then walks back to
  // topic 2 and stays there.
  const char* const kBack[] = {"Topic 10", "Topic 9", "Topic 8", "Topic 7", "Topic 6",
                               "Topic 5",  "Topic 4", "Topic 3", "Topic 2", "Topic 2"};
  for (size_t presses = 1; presses <= std::size(kBack); ++presses) {
    UseHeadlessScreen();
    Keys keys(11, kKeyEnter);
    keys.insert(keys.end(), presses, kKeyF2);
    ASSERT_TRUE(openAfter(20, keys));
    EXPECT_EQ(shownRow(1), kBack[presses - 1]) << presses << " times F2";
  }
}

struct SelectCase {
  const char* name;
  Keys keys;
  int selected;
};

const SelectCase kSelections[] = {
    {"the first link at the start", {}, 1},
    {"Right", {kKeyRight}, 2},
    {"Right on the last link stays", {kKeyEnd, kKeyRight}, 3},
    {"Left on the first link stays", {kKeyLeft}, 1},
    {"Down and PgDn", {kKeyDown, kKeyPgDn}, 3},
    {"the mouse moved down and right", {kKeyMouseDown, kKeyMouseRight}, 3},
    {"Up from the last", {kKeyEnd, kKeyUp}, 2},
    {"PgUp and the mouse moved up", {kKeyEnd, kKeyPgUp, kKeyMouseUp}, 1},
    {"the mouse moved left", {kKeyEnd, kKeyMouseLeft}, 2},
    {"Home", {kKeyEnd, kKeyHome}, 1},
    {"a followed link starts at the first", {kKeyEnd, kKeyEnter}, 1},
    {"national letters are no keys here", {kKeyDown, 0x80, 0x81, 0x82, 0x84, 0xAD}, 2},
};

// The three links of topic 40 point to the topic itself, so Enter on the last one loads the same
// screen again and shows the selection back at the first. Movement stops at both ends and does not
// wrap.
TEST_F(Help, TheSelectedLinkMovesWithTheKeys) {
  build(navigationTopics());
  const int firstCols[] = {10, 14, 18};  // "one two three" on the second row
  for (const SelectCase& c : kSelections) {
    UseHeadlessScreen();
    ASSERT_TRUE(openAfter(40, c.keys)) << c.name;
    for (int link = 1; link <= 3; ++link) {
      const uint8_t want = link == c.selected ? selectAttr() : linkAttr();
      EXPECT_EQ(CellAt(firstCols[link - 1], textRow(2)).Attr, want) << c.name << ", link " << link;
    }
    EXPECT_EQ(Cursor().Col, firstCols[c.selected - 1]) << c.name;
    EXPECT_EQ(Cursor().Row, textRow(2)) << c.name;
  }
}

TEST_F(Help, ALinkLightsItsLengthPlusOneCells) {
  build(navigationTopics());
  ASSERT_TRUE(openAfter(41, {}));
  // The second link, "abcd", is at column 5 of the second row with length 3.
  EXPECT_EQ(RowChars(textRow(2), 14, 17), "abcd");
  // Link column 5 is screen column 9 + 5 = 14. Length 3 lights columns 14 to 17, so the cells on
  // either side must keep the text colours.
  EXPECT_EQ(CellAt(13, textRow(2)).Attr, textAttr());
  for (int col = 14; col <= 17; ++col) EXPECT_EQ(CellAt(col, textRow(2)).Attr, linkAttr()) << col;
  EXPECT_EQ(CellAt(18, textRow(2)).Attr, textAttr());
  EXPECT_EQ(CellAt(10, textRow(2)).Attr, selectAttr());
}

TEST_F(Help, ATopicWithoutLinksOnlyShowsItsText) {
  build(navigationTopics());
  // Without links there is nothing to follow or select; the keys must leave the topic, its colours
  // and the cursor at the first text position as they are.
  ASSERT_TRUE(openAfter(42, {kKeyEnter, kKeyRight, kKeyLeft, kKeyHome, kKeyEnd, kKeyEnter}));
  EXPECT_EQ(shownRow(1), "Nothing here");
  for (int row = 1; row <= 20; ++row)
    for (int col = 10; col <= 70; ++col) ASSERT_EQ(CellAt(col, textRow(row)).Attr, textAttr()) << col << "," << row;
  EXPECT_EQ(Cursor().Col, 10);
  EXPECT_EQ(Cursor().Row, textRow(1));
}

TEST_F(Help, TheWindowAndStatusLineWhileHelpIsOpen) {
  build(navigationTopics());
  ASSERT_TRUE(openAfter(0, {}));
  EXPECT_EQ(CellAt(9, 2).Char, kTopLeft);
  EXPECT_EQ(CellAt(71, 23).Char, kBottomRight);
  EXPECT_EQ(CellAt(9, 2).Attr, textAttr());
  EXPECT_EQ(RowChars(ScreenRows, 1, kScreenCols),
            withoutTildes(" ~F1~ - Help index  ~F2~ - Previous topic  ~Esc~ - Quit Help"));
  EXPECT_NE(Cursor().Shape, CursorShape::Hidden);
}

TEST_F(Help, On43RowsTheWindowMovesDown) {
  build(navigationTopics());
  SetScreenRows(43);
  // The window follows this offset, so the frame moves from rows 2 and 23 to rows 12 and 33.
  WindowRowOffset = 10;
  ASSERT_TRUE(openAfter(46, {}));
  EXPECT_EQ(CellAt(9, 12).Char, kTopLeft);
  EXPECT_EQ(CellAt(71, 33).Char, kBottomRight);
  EXPECT_EQ(RowChars(13, 10, 17), "Topic 46");
}

TEST_F(Help, EscPutsTheScreenBack) {
  build(navigationTopics());
  ShowStatus(" under help");
  GotoXY(5, 5);
  const std::string before = ScreenText();
  ASSERT_FALSE(openAfter(46, {kKeyEnter, kKeyEsc}));
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(Cursor().Shape, CursorShape::Hidden);
}

// ---- the text as bytes

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;
};

// 0xFF ends a row, and the last byte of the text is left out whatever it is, so a single A draws
// nothing. The literals are split after \xFF because a hex escape takes every hex digit that
// follows, and the C and D would become part of it.
TEST_F(Help, DrawsAllButTheLastByteARowBreakStartingARow) {
  const TextCase kTexts[] = {
      {"two rows", "AB\xFF" "CD\xFF", {"AB", "CD", ""}},
      {"the last byte is not drawn", "AB\xFF" "CDE", {"AB", "CD", ""}},
      {"one byte draws nothing", "A", {""}},
      {"an empty row", "A\xFF\xFF" "B\xFF", {"A", "", "B"}},
  };
  for (const TextCase& c : kTexts) {
    UseHeadlessScreen();
    writeHelp(rawHelpFile({rawTopic(0, static_cast<uint32_t>(c.text.size()), c.text)}));
    ASSERT_TRUE(openAfter(0, {})) << c.name;
    for (size_t row = 0; row < c.rows.size(); ++row)
      EXPECT_EQ(shownRow(static_cast<int>(row) + 1), c.rows[row]) << c.name << ", row " << row + 1;
  }
}

// ---- no help file, or one that cannot be shown

struct RefusedCase {
  const char* name;
  std::string file;  // empty: no file
};

TEST_F(Help, ABrokenOrMissingFileShowsTheNotice) {
  const std::string good = rawTopic(0, 3, "AB\xFF");
  const RefusedCase kRefused[] = {
      {"no help file", ""},
      {"wrong magic", "ZKHLQ" + rawHelpFile({good}).substr(5)},
      {"first topic without text", rawHelpFile({rawTopic(0, 0, "")})},
  };
  for (const RefusedCase& c : kRefused) {
    UseHeadlessScreen();
    // The tree lasts for the whole test, so the file of the previous case must go; for the case
    // without a file nothing is written in its place.
    std::filesystem::remove(host("c/Work/ZORVALIN.HLP"));
    if (!c.file.empty()) writeHelp(c.file);
    ShowStatus(" under help");
    const std::string before = ScreenText();
    useWaitRecorder();
    // The x from the recorder ends the notice, so ShowHelp returns normally. The notice is gone by
    // then, which is why its rows are read from the recorded screen.
    ASSERT_FALSE(openAfter(0, {})) << c.name;
    EXPECT_EQ(gTimedWaits, 1) << c.name;
    // Nineteen blanks put the left frame of the notice at column 20.
    const std::string left(19, ' ');
    EXPECT_TRUE(rowOf(gScreenDuringWait, 9).starts_with(left + "┌───")) << c.name;
    EXPECT_TRUE(rowOf(gScreenDuringWait, 11).starts_with(left + "│ Could not find help file ZORVALIN.HLP")) << c.name;
    EXPECT_TRUE(rowOf(gScreenDuringWait, 13).starts_with(left + "│            Please install!")) << c.name;
    // Checked while the notice is still up: the help hints must already have given way to the
    // earlier status line.
    EXPECT_EQ(rowOf(gScreenDuringWait, 25), rowOf(before, 25)) << c.name << ": the status line is back";
    EXPECT_EQ(ScreenText(), before) << c.name;
    EXPECT_EQ(Cursor().Shape, CursorShape::Hidden) << c.name;
  }
}

TEST_F(Help, AKeyEndsTheNoticeAndIsUsedUp) {
  PushKey('x');
  PushKey('y');
  ShowHelp(0);
  // The x closed the notice and was taken from the queue; the y is left for whoever reads next.
  EXPECT_EQ(PendingKeys(), 1);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(Help, ATopicThatCannotBeLoadedLaterClosesHelp) {
  // Topic 0 has one link to topic 1, which announces no text and cannot be loaded. Enter follows
  // that link, and help must close without a notice, unlike when the first topic fails.
  writeHelp(rawHelpFile({rawTopic(1, 3, rawLink(1, 1, 0, 1) + "AB\xFF"), rawTopic(0, 0, "")}));
  const std::string before = ScreenText();
  useWaitRecorder({kKeyEnter});
  EXPECT_FALSE(openAfter(0, {}));
  EXPECT_EQ(gTimedWaits, 0) << "no notice";
  EXPECT_EQ(ScreenText(), before);
}

struct HostileCase {
  const char* name;
  std::string file;
  int topic;
  bool shown;  // false: refused with the notice
};

std::vector<HostileCase> hostileFiles() {
  const std::string ok = rawTopic(0, 3, "AB\xFF");
  std::string thirtyRows, wideRows, controls;
  for (int i = 0; i < 30; ++i) thirtyRows += "ROW\xFF";
  for (int i = 0; i < 3; ++i) wideRows += std::string(100, 'W') + '\xFF';
  for (int code = 0; code < 32; ++code) controls += static_cast<char>(code);
  // The links start before the first cell, on the last cell with a length running far beyond it,
  // far outside, just below row 20, and at the first cell with a target above the highest topic.
  // Drawing and selecting them must be cut to the text area of 61 by 20 cells.
  const std::string outside = rawLink(0, 0, 255, 0) + rawLink(61, 20, 255, 0) + rawLink(200, 200, 0, 0) +
                              rawLink(1, 21, 5, 0) + rawLink(1, 1, 255, 0x1234);
  // In the files with a hand-made header, offset 12 is the first byte after a table of one entry,
  // 8 + 4. Topic 5 would have its entry at 8 + 4 * 5 = 28, past the 18 bytes of that file, and is
  // refused. With 65535 as the highest number the index still opens, because its own entry is
  // present.
  return {
      {"255 links", rawHelpFile({rawTopic(255, 3, std::string(255 * 5, '\x01') + "AB\xFF")}), 0, false},
      {"51 links", rawHelpFile({rawTopic(51, 3, std::string(51 * 5, '\x01') + "AB\xFF")}), 0, false},
      {"text of 0 bytes", rawHelpFile({rawTopic(0, 0, "AB\xFF")}), 0, false},
      {"text of 65535 bytes", rawHelpFile({rawTopic(0, 65535, std::string(65535, 'A'))}), 0, false},
      {"text of 1201 bytes", rawHelpFile({rawTopic(0, 1201, std::string(1201, 'A'))}), 0, false},
      {"topic offset past the end", rawHeader(0, {0xFFFFFFF0}) + ok, 0, false},
      {"topic at the last byte", rawHeader(0, {12}) + "\x00", 0, false},
      {"text cut short", rawHelpFile({rawTopic(0, 10, "ABCD")}), 0, false},
      {"links cut short", rawHelpFile({rawTopic(3, 3, rawLink(1, 1, 0, 0))}), 0, false},
      {"offset table cut short", rawHeader(5, {12}) + ok, 5, false},
      {"N of 65535 with one table entry", rawHeader(65535, {12}) + ok, 200, false},
      {"N of 65535, the index", rawHeader(65535, {12}) + ok, 0, true},
      {"magic cut short", "ZKH", 0, false},
      {"no N", "ZKHLP\x01", 0, false},
      {"30 rows", rawHelpFile({rawTopic(0, static_cast<uint32_t>(thirtyRows.size()), thirtyRows)}), 0, true},
      {"100-column rows", rawHelpFile({rawTopic(0, static_cast<uint32_t>(wideRows.size()), wideRows)}), 0, true},
      {"links outside the text area", rawHelpFile({rawTopic(5, 3, outside + "AB\xFF")}), 0, true},
      {"control bytes in the text", rawHelpFile({rawTopic(0, 33, controls + "\xFF")}), 0, true},
  };
}

// Nothing outside the window changes and the frame stays whole, whatever
// the file holds; ASan watches the buffers.
TEST_F(Help, AHostileFileNeverDrawsOutsideTheWindow) {
  for (const HostileCase& c : hostileFiles()) {
    UseHeadlessScreen();
    // An unusual character and colour everywhere make a stray write show up in the comparison with
    // the copy taken next.
    FillArea(Rect{1, 1, kScreenCols, ScreenRows}, 14, 5, '#');
    std::vector<Cell> before(ScreenCells(), ScreenCells() + kScreenCols * ScreenRows);
    writeHelp(c.file);
    // Selects and follows the first and last links and goes back, so drawing, highlighting and
    // loading all meet the bad values.
    const Keys keys = {kKeyEnd,  kKeyEnter, kKeyEnd,   kKeyRight, kKeyLeft,
                       kKeyHome, kKeyRight, kKeyEnter, kKeyF2,    kKeyEnd};
    EXPECT_EQ(openAfter(c.topic, keys), c.shown) << c.name;
    if (!c.shown) continue;
    const Rect window{9, 2, 71, 23};
    // The last row is left out because help puts its own hints there.
    for (int row = 1; row < ScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        // The shadow reaches two columns to the right of the frame and one row below it, so those
        // cells may change too.
        const bool inWindowOrShadow = col >= window.Col1 && col <= window.Col2 + 2 && row >= window.Row1 &&
                                      row <= window.Row2 + 1;
        if (inWindowOrShadow) continue;
        const Cell& was = before[static_cast<size_t>((row - 1) * kScreenCols + col - 1)];
        ASSERT_EQ(CellAt(col, row).Char, was.Char) << c.name << " at " << col << "," << row;
        ASSERT_EQ(CellAt(col, row).Attr, was.Attr) << c.name << " at " << col << "," << row;
      }
    }
    for (int col = 10; col <= 70; ++col) {
      EXPECT_EQ(CellAt(col, 2).Char, kHorizontal) << c.name << " top frame at " << col;
      EXPECT_EQ(CellAt(col, 23).Char, kHorizontal) << c.name << " bottom frame at " << col;
      EXPECT_EQ(CellAt(col, 23).Attr, textAttr()) << c.name << " bottom frame at " << col;
    }
    for (int row = 3; row <= 22; ++row) {
      EXPECT_EQ(CellAt(9, row).Char, kVertical) << c.name << " left frame at " << row;
      EXPECT_EQ(CellAt(71, row).Char, kVertical) << c.name << " right frame at " << row;
      EXPECT_EQ(CellAt(71, row).Attr, textAttr()) << c.name << " right frame at " << row;
      EXPECT_EQ(CellAt(9, row).Attr, textAttr()) << c.name << " left frame at " << row;
    }
    EXPECT_EQ(CellAt(9, 2).Char, kTopLeft) << c.name;
    EXPECT_EQ(CellAt(71, 2).Char, kTopRight) << c.name;
    EXPECT_EQ(CellAt(9, 23).Char, kBottomLeft) << c.name;
  }
}

TEST_F(Help, TextOutsideTheAreaIsCut) {
  std::string wide = std::string(100, 'W') + '\xFF';
  std::string rows;
  for (int i = 1; i <= 30; ++i) rows += "R" + std::to_string(i) + '\xFF';
  // The wide row takes text row 1 and is cut to the 61 columns 10 to 70. R1 is then on row 2 and
  // R19 on row 20, the last one; R20 to R30 are not drawn.
  writeHelp(rawHelpFile({rawTopic(0, static_cast<uint32_t>((wide + rows).size()), wide + rows)}));
  ASSERT_TRUE(openAfter(0, {}));
  EXPECT_EQ(shownRow(1), std::string(61, 'W'));
  EXPECT_EQ(shownRow(20), "R19");
}

}  // namespace
