/*
 * Shows text files of known content in the viewer and reads the outcome back from a headless
 * screen. A test writes the file into the work directory, queues the keys and runs the view; if
 * the keys run out first, the view counts as open and its window stays to be examined. Most texts
 * are numbered lines, so the top row alone tells the position, and the right border tells whether
 * more text lies above or below. UseHeadlessScreen() comes before a further run in the same test,
 * so a window left open by one run does not reach the next.
 */
#include "dialogs/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/services.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"
#include "support/screen_reading.h"
#include "support/dos_tree.h"
#include "support/scoped_environment.h"

namespace {

constexpr uint8_t kFrame = 0xB3;
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
// The frame's borders are on rows 4 and 23, which leaves 18 rows of text; the page arithmetic in
// the tests rests on that number.
constexpr int kFirstTextRow = 5;
constexpr int kLastTextRow = 22;  // on 25 rows
constexpr const char* kViewerHint = " ~F1~ - Help  ~\x18~,~\x19~,~PgUp~,~PgDn~ - Scroll  ~Esc~ - Finished";
constexpr const char* kViewFile = "C:\\WORK\\VIEW.TXT";

using Keys = std::vector<KeyCode>;

void pushKeys(const Keys& keys) {
  for (KeyCode key : keys) PushKey(key);
}

// "line 1" to "line n", each ended as given.
std::string numberedLines(int n, const std::string& ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + ending;
  return text;
}

// A text row of the window without the blanks that pad it.
std::string textRow(int row) {
  std::string text = RowChars(row, 2, 79);
  // For a blank row the search returns npos, and npos + 1 wraps round to 0, so the whole row is
  // erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string topLine() { return textRow(kFirstTextRow); }

// Scroll marks replace the right border in the first and last text rows; kFrame there means that
// nothing more lies in that direction.
uint8_t markAt(int row) { return CellAt(kScreenCols, row).Char; }

// The reports live in C:\WORK\, the current directory.
class Viewer : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    WorkDir = "C:\\WORK\\";
    SetDefaultColours(true);
    UseHeadlessScreen();
  }

  // The host directory c/Work is what the view reaches as C:\WORK.
  void writeWorkFile(const std::string& name, const std::string& bytes) const { makeFile("c/Work/" + name, bytes); }

  // False when the view was still open once the keys ran out, with its
  // window on the screen.
  static bool runs(void (*entry)()) {
    return EndsBeforeKeysRunOut(entry);
  }

  bool view(const std::string& bytes, const Keys& keys) const {
    writeWorkFile("VIEW.TXT", bytes);
    pushKeys(keys);
    // A lambda without captures converts to the plain function pointer that runs() takes; it can
    // name kViewFile because that is a constant at namespace level.
    return runs([] { ViewTextFile(kViewFile, 47); });
  }
};

TEST_F(Viewer, EighteenLinesFillTheWindowAndNoKeyMovesThem) {
  EXPECT_FALSE(view(numberedLines(18), {kKeyDown, kKeyEnd, kKeyPgDn, kKeyUp, kKeyPgUp}));
  for (int n = 1; n <= 18; ++n) EXPECT_EQ(textRow(kFirstTextRow + n - 1), "line " + std::to_string(n));
  EXPECT_EQ(markAt(kFirstTextRow), kFrame);
  EXPECT_EQ(markAt(kLastTextRow), kFrame);
  EXPECT_EQ(CellAt(1, 4).Char, kTopLeft);
  EXPECT_EQ(CellAt(kScreenCols, 23).Char, kBottomRight);
  // Column 79 lies beyond the short text, so this checks that the padding has the window's colours
  // too.
  EXPECT_EQ(CellAt(79, kLastTextRow).Attr, MakeAttr(Colour(MessageFore), Colour(MessageBack)));
  EXPECT_EQ(StatusRow(), ShownHint(kViewerHint));
}

TEST_F(Viewer, NineteenLinesShowTheDownMarkUntilTheLastIsInView) {
  EXPECT_FALSE(view(numberedLines(19), {}));
  EXPECT_EQ(markAt(kFirstTextRow), kFrame);
  EXPECT_EQ(markAt(kLastTextRow), kDownMark);
  // With 19 lines the last page starts at 19 - 18 + 1 = 2, so a single Down and End must arrive at
  // the same place.
  for (KeyCode key : {kKeyDown, kKeyEnd}) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(numberedLines(19), {key})) << int(key);
    EXPECT_EQ(topLine(), "line 2") << int(key);
    EXPECT_EQ(textRow(kLastTextRow), "line 19") << int(key);
    EXPECT_EQ(markAt(kFirstTextRow), kUpMark) << int(key);
    EXPECT_EQ(markAt(kLastTextRow), kFrame) << int(key);
  }
}

struct MoveCase {
  const char* name;
  Keys keys;
  const char* top;
};

// Forty lines: the last page starts at line 23.
const MoveCase kMoves[] = {
    {"PgUp on the first page", {kKeyPgUp}, "line 1"},
    {"PgDn moves two lines less than a page", {kKeyPgDn}, "line 17"},
    {"PgDn on the last page", {kKeyEnd, kKeyPgDn}, "line 23"},
    {"a second PgDn stops at the last page", {kKeyPgDn, kKeyPgDn}, "line 23"},
    {"PgUp pages back", {kKeyPgDn, kKeyPgUp}, "line 1"},
    {"Up at the top", {kKeyUp}, "line 1"},
    {"Down at the bottom", {kKeyEnd, kKeyDown}, "line 23"},
    {"Home", {kKeyEnd, kKeyHome}, "line 1"},
    {"the mouse", {kKeyMouseDown, kKeyMouseDown, kKeyMouseUp}, "line 2"},
    {"other keys do nothing", {'x', kKeyEnter, kKeyLeft, kKeyRight, kKeySpace}, "line 1"},
    {"national letters do nothing", {kKeyPgDn, 0x80, 0x81, 0x82, 0x84, 0xAD}, "line 17"},
};

TEST_F(Viewer, KeysMoveTheTopLineWithinTheFile) {
  for (const MoveCase& c : kMoves) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(numberedLines(40), c.keys)) << c.name;
    EXPECT_EQ(topLine(), c.top) << c.name;
  }
}

struct LongLineCase {
  const char* name;
  std::string line;
  std::vector<std::string> rows;
};

// 78 is the width of a text row, columns 2 to 79. Both strings must stay above kLongLines, which
// copies them: objects in one source file are initialised in the order of their definition.
const std::string kA(78, 'a'), kB(78, 'b');

const LongLineCase kLongLines[] = {
    {"78 characters fit", kA, {kA, "next"}},
    {"79 characters go on in a second line", kA + "b", {kA, "b", "next"}},
    {"156 characters fill two lines", kA + kB, {kA, kB, "next"}},
    {"300 characters are cut after 156", kA + kB + std::string(144, 'c'), {kA, kB, "next"}},
};

TEST_F(Viewer, LongLinesSplitOnceAndAreCut) {
  for (const LongLineCase& c : kLongLines) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(c.line + "\r\nnext\r\n", {})) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(textRow(kFirstTextRow + static_cast<int>(i)), c.rows[i]) << c.name << " row " << i;
    // The row after the expected ones must be blank, so neither a third piece of a long line nor
    // an extra empty line can slip in.
    EXPECT_EQ(textRow(kFirstTextRow + static_cast<int>(c.rows.size())), "") << c.name;
  }
}

// The second row of a long line stops at its line's end, whichever it is.
TEST_F(Viewer, ALongLineEndsWhereItsLineEnds) {
  for (const char* ending : {"\r\n", "\n", "\r", "\x1A"}) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(kA + "bc" + ending + "next\r\n", {})) << int(ending[0]);
    EXPECT_EQ(textRow(kFirstTextRow + 1), "bc") << int(ending[0]);
    // Ctrl-Z ends the whole text and not just the line, so "next" must not appear after it.
    EXPECT_EQ(textRow(kFirstTextRow + 2), ending[0] == '\x1A' ? "" : "next") << int(ending[0]);
  }
}

struct TextCase {
  const char* name;
  std::string bytes;
};

// Each holds exactly 18 lines, so a line too many would show the down mark.
const TextCase kTexts[] = {
    {"CR LF", numberedLines(18)},
    {"LF", numberedLines(18, "\n")},
    {"no final line end", numberedLines(17) + "line 18"},
    {"Ctrl-Z ends the text", numberedLines(18) + "\x1A" + numberedLines(5)},
    {"Ctrl-Z inside a line", numberedLines(17) + "line 18\x1A tail\r\nline 19\r\n"},
};

// A last line without a line end still counts, and so does the part of a line before Ctrl-Z.
TEST_F(Viewer, LineEndsAndTheEndOfTheText) {
  for (const TextCase& c : kTexts) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(c.bytes, {kKeyEnd})) << c.name;
    EXPECT_EQ(topLine(), "line 1") << c.name;
    EXPECT_EQ(textRow(kLastTextRow), "line 18") << c.name;
    EXPECT_EQ(markAt(kLastTextRow), kFrame) << c.name;
  }
}

TEST_F(Viewer, FortyThreeRowsShowThirtySixLines) {
  UseHeadlessScreen(43);
  SetManyLines();
  // The row numbers below hold for 43 rows alone, so the test stops here if the mode was not
  // taken.
  ASSERT_EQ(ScreenRows, 43);
  EXPECT_FALSE(view(numberedLines(100), {}));
  EXPECT_EQ(CellAt(1, 4).Char, kTopLeft);
  EXPECT_EQ(CellAt(1, 41).Char, kBottomLeft);
  EXPECT_EQ(textRow(40), "line 36");
  EXPECT_EQ(markAt(40), kDownMark);
  EXPECT_EQ(StatusRow(), ShownHint(kViewerHint));

  UseHeadlessScreen(43);
  SetManyLines();
  EXPECT_FALSE(view(numberedLines(100), {kKeyEnd}));
  // The frame now runs from row 4 to row 41 and holds 36 lines, so the last page starts at 100 -
  // 36 + 1 = 65.
  EXPECT_EQ(topLine(), "line 65");
  EXPECT_EQ(textRow(40), "line 100");
}

// The key after F1 is for help, which may wait for one; here the view
// ignores it, so the position is the same whether help took it or not.
TEST_F(Viewer, HelpLeavesTheViewWhereItWas) {
  EXPECT_FALSE(view(numberedLines(40), {kKeyPgDn, kKeyF1, 'x'}));
  EXPECT_EQ(topLine(), "line 17");
  EXPECT_EQ(markAt(kFirstTextRow), kUpMark);
  EXPECT_EQ(markAt(kLastTextRow), kDownMark);
}

TEST_F(Viewer, EveryLineOfALongFileIsReached) {
  EXPECT_FALSE(view(numberedLines(5000), {kKeyEnd}));
  // 5000 - 18 + 1 = 4983.
  EXPECT_EQ(topLine(), "line 4983");
  EXPECT_EQ(textRow(kLastTextRow), "line 5000");
  EXPECT_EQ(markAt(kFirstTextRow), kUpMark);
  EXPECT_EQ(markAt(kLastTextRow), kFrame);
}

// Larger than a block of reading: rows come from anywhere in the file.
TEST_F(Viewer, RowsOfAFileLargerThanABlockAreWhereTheyBelong) {
  EXPECT_FALSE(view(numberedLines(40000), {kKeyEnd, kKeyPgUp}));
  EXPECT_EQ(topLine(), "line 39967");
  EXPECT_EQ(textRow(kLastTextRow), "line 39984");
}

TEST_F(Viewer, AnEmptyFileShowsTheEmptyFrame) {
  // A text that begins with Ctrl-Z is as empty as a file of no bytes. The blank after \x1A also
  // ends the hex escape, which would otherwise take in the "a" of "after".
  for (const char* bytes : {"", "\x1A after the end\r\n"}) {
    UseHeadlessScreen();
    EXPECT_FALSE(view(bytes, {kKeyDown, kKeyEnd, kKeyPgDn, kKeyPgUp, kKeyHome}));
    EXPECT_EQ(CellAt(1, 4).Char, kTopLeft);
    EXPECT_EQ(CellAt(kScreenCols, 23).Char, kBottomRight);
    for (int row = kFirstTextRow; row <= kLastTextRow; ++row) EXPECT_EQ(textRow(row), "") << row;
    EXPECT_EQ(markAt(kFirstTextRow), kFrame);
    EXPECT_EQ(markAt(kLastTextRow), kFrame);
  }
}

TEST_F(Viewer, EscGivesTheScreenBackWithTheMenuHint) {
  // Row 10 lies inside the viewer's window, so this text is covered while the view is open and has
  // to be restored when it closes.
  WriteAt(1, 10, 7, 0, "under the viewer");
  EXPECT_TRUE(view(numberedLines(30), {kKeyPgDn, kKeyEsc}));
  EXPECT_EQ(RowChars(10, 1, 16), "under the viewer");
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(StatusRow(), ShownHint(kMainMenuHint));
}

TEST_F(Viewer, NoFileShowsNothing) {
  // A missing file, an empty path and a directory must all return without opening a window.
  for (const char* path : {"C:\\WORK\\NONE.TXT", "", "C:\\WORK"}) {
    UseHeadlessScreen();
    ShowStatus("as it was");
    const std::string before = ScreenText();
    ViewTextFile(path, 47);  // no key is read
    EXPECT_EQ(ScreenText(), before) << path;
    EXPECT_EQ(OpenWindowCount(), 0) << path;
  }
}

struct EntryCase {
  const char* name;
  void (*entry)();
  const char* file;
};

const EntryCase kEntries[] = {
    {"virus list", ViewVirusList, "VIRLIST.TXT"},
    {"scan report", ViewScanReport, "VIRUSCAN.RPT"},
    {"clean report", ViewCleanReport, "VIRCLEAN.RPT"},
};

TEST_F(Viewer, EachEntryShowsItsFile) {
  // All three files exist before the first entry runs, so an entry that opened the wrong one would
  // show another file's name.
  for (const EntryCase& c : kEntries) writeWorkFile(c.file, std::string("this is ") + c.file + "\r\n");
  for (const EntryCase& c : kEntries) {
    UseHeadlessScreen();
    EXPECT_FALSE(runs(c.entry)) << c.name;
    EXPECT_EQ(topLine(), std::string("this is ") + c.file) << c.name;
  }
}

TEST_F(Viewer, TheVirusListIsFoundAlongPath) {
  // The list is put in c/Tools and not in the work directory, so PATH is the way to find it.
  makeFile("c/Tools/VIRLIST.TXT", "from the tools\r\n");
  ScopedEnvironment path("PATH", host("c/Tools"));
  EXPECT_FALSE(runs(ViewVirusList));
  EXPECT_EQ(topLine(), "from the tools");

  // Hides the first setting until the test ends. Locals are destroyed in reverse order, so this
  // one is undone before the one above.
  ScopedEnvironment noPath("PATH", "");
  UseHeadlessScreen();
  EXPECT_TRUE(runs(ViewVirusList)) << "no list anywhere: nothing to wait for";
  EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
