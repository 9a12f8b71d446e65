/*
 * Checks how program output is drawn inside a rectangle of the screen, first from characters
 * handed over directly and then from real child programs. WindowChars opens the window itself and
 * feeds it text, while RunInWindowTest writes shell scripts under drive C: and gives RunInWindow
 * the rectangle to run them in. Both read the result back from the headless screen, which is
 * filled with dots beforehand so that untouched cells differ from written blanks. Screen and
 * cursor are shared state, so the drawing tables call SetUp again for each case.
 */
#include "scanner/window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/reset.h"
#include "dos/pty.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "support/dos_tree.h"
#include "support/file_text.h"

namespace {

// The run window's output rectangle on 25 rows: 76 x 17 from (3, 5).
constexpr int kLeft = 3, kTop = 5, kRight = 78, kBottom = 21;
constexpr uint8_t kAttr = 0x1F;

void putAll(std::string_view bytes) {
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char ch : bytes) PutWindowChar(static_cast<uint8_t>(ch));
}

class WindowChars : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    FillArea({1, 1, 80, 25}, 7, 0, '.');
    GotoXY(kLeft, kTop);
    // The cursor is placed before the window is opened, because opening keeps its position when it
    // lies inside the rectangle and clamps it otherwise.
    ASSERT_TRUE(OpenOutputWindow(kLeft, kTop, kRight, kBottom, kAttr));
  }
  int col() const { return Cursor().Col - kLeft; }  // 0-based inside the window
  int row() const { return Cursor().Row - kTop; }
};

// The 76th x wraps at once to row 1, so the CR LF that follows goes on to row 2 and row 1 keeps
// its dots.
TEST_F(WindowChars, AFullLineThenCrLfLeavesAnEmptyLine) {
  putAll(std::string(76, 'x') + "\r\n" + "y");
  EXPECT_EQ(RowChars(kTop, kLeft, kRight), std::string(76, 'x'));
  EXPECT_EQ(CellAt(kLeft, kTop + 1).Char, '.') << "the wrap already moved down; the LF moved again";
  EXPECT_EQ(CellAt(kLeft, kTop + 2).Char, 'y');
  EXPECT_EQ(CellAt(kLeft, kTop).Attr, kAttr);
}

// Text handed over in one piece is drawn as it is byte by byte: the same
// cells, wraps, scrolls and cursor.
TEST_F(WindowChars, TextInOnePieceIsDrawnAsByteByByte) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"lines that fit", "C:\\GAMES\\FILE.EXE  ok\r\nC:\\GAMES\\OTHER.EXE  ok\r\n"},
      {"a line that wraps", std::string(200, 'w') + "\r\nend"},
      {"exactly a row", std::string(76, 'r') + "next"},
      {"scrolling at the bottom", [] {
         std::string lines;
         for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + std::string(static_cast<size_t>(i * 3), '.') + "\r\n";
         return lines;
       }()},
      {"tabs, backspaces and returns among text", "ab\tcd\bXY\rZ\n" + std::string(70, 'q') + "\tend"},
  };
  for (const auto& c : cases) {
    SetUp();
    putAll(c.text);
    // The whole screen is compared, not just the rectangle, so a stray write outside it would show
    // too.
    const std::string byteByByte = SaveArea({1, 1, kScreenCols, ScreenRows});
    const CursorState cursorByByte = Cursor();
    // The second drawing has to start from the same dots and cursor as the first.
    SetUp();
    PutWindowText(c.text);
    EXPECT_EQ(SaveArea({1, 1, kScreenCols, ScreenRows}), byteByByte) << c.name << "\n" << ScreenText();
    EXPECT_EQ(Cursor().Col, cursorByByte.Col) << c.name;
    EXPECT_EQ(Cursor().Row, cursorByByte.Row) << c.name;
  }
}

struct TabCase {
  const char* name;
  int startColumn;  // 0-based in the window
  int blanksOnRow;
  int blanksOnNext;
};

// A tab reaches to the next multiple of 8. From column 73 that is 80, so 7 blanks are due: 3 fill
// columns 73 to 75 and the other 4 go to the next row. Working the width out again after the wrap
// would give a different count.
const TabCase kTabs[] = {
    {"at the left edge", 0, 8, 0},
    {"three columns in", 3, 5, 0},
    {"at the 74th of 76 columns", 73, 3, 4},
};

TEST_F(WindowChars, TabWidthIsWorkedOutBeforeTheFirstBlank) {
  for (const TabCase& c : kTabs) {
    SetUp();
    // The z marks where the tab ended.
    putAll(std::string(static_cast<size_t>(c.startColumn), 'x') + "\t" + "z");
    if (c.blanksOnNext == 0) {
      EXPECT_EQ(row(), 0) << c.name;
      EXPECT_EQ(CellAt(kLeft + c.startColumn + c.blanksOnRow, kTop).Char, 'z') << c.name;
      EXPECT_EQ(CellAt(kLeft + c.startColumn, kTop).Char, ' ') << c.name;
    } else {
      EXPECT_EQ(row(), 1) << c.name;
      EXPECT_EQ(RowChars(kTop + 1, kLeft, kLeft + c.blanksOnNext), std::string(c.blanksOnNext, ' ') + "z") << c.name;
      EXPECT_EQ(RowChars(kTop, kRight - 2, kRight), "   ") << c.name;
    }
  }
}

TEST_F(WindowChars, BackspaceAtAndOffTheEdge) {
  PutWindowChar(8);
  EXPECT_EQ(col(), 0);
  EXPECT_EQ(CellAt(kLeft, kTop).Char, '.') << "nothing happens at the edge";
  // Away from the edge a backspace also erases: b becomes a blank and the cursor stands on it.
  putAll("ab\b");
  EXPECT_EQ(col(), 1);
  EXPECT_EQ(RowChars(kTop, kLeft, kLeft + 1), "a ");
}

TEST_F(WindowChars, LineFeedOnTheBottomRowScrollsOnlyTheRectangle) {
  // The 17th line gets no CR LF, since that would scroll before the line feed under test. It is
  // "line16", which leaves the cursor at column 6.
  for (int i = 0; i < 17; ++i) putAll("line" + std::to_string(i) + (i < 16 ? "\r\n" : ""));
  ASSERT_EQ(row(), 16);
  putAll("\n");
  EXPECT_EQ(row(), 16) << "the cursor stays on the bottom row";
  EXPECT_EQ(col(), 6) << "the column stays";
  // After one scroll line0 is gone and line1 is at the top.
  EXPECT_EQ(RowChars(kTop, kLeft, kLeft + 4), "line1");
  EXPECT_EQ(RowChars(kBottom, kLeft, kRight), std::string(76, ' '));
  EXPECT_EQ(CellAt(kBottom, kBottom).Attr, kAttr);
  EXPECT_EQ(CellAt(kLeft - 1, kTop).Char, '.') << "nothing outside moved";
  EXPECT_EQ(CellAt(kLeft, kBottom + 1).Char, '.');
}

TEST_F(WindowChars, CarriageReturnNeverScrollsAndBellNeverMoves) {
  putAll("abc\r");
  EXPECT_EQ(col(), 0);
  EXPECT_EQ(row(), 0);
  putAll("\a");
  EXPECT_EQ(BellCount(), 1);
  EXPECT_EQ(col(), 0);
  putAll("Z");
  EXPECT_EQ(RowChars(kTop, kLeft, kLeft + 2), "Zbc");
}

TEST_F(WindowChars, CursorStartsClampedIntoTheRectangle) {
  // Column 1 is left of the rectangle and row 24 below it, so the cursor moves to column 3 and row
  // 21.
  GotoXY(1, 24);
  ASSERT_TRUE(OpenOutputWindow(kLeft, kTop, kRight, kBottom, kAttr));
  EXPECT_EQ(Cursor().Col, kLeft);
  EXPECT_EQ(Cursor().Row, kBottom);
}

struct TextCase {
  const char* name;
  std::vector<std::string> reads;  // the program's output as the pty hands it over
  std::string cells;               // CP437 codes from the window's top-left corner
};

// A valid character gives one cell: its CP437 code, or 0xFE when CP437 has none. Bytes that form
// no valid UTF-8 give one cell each, with the byte itself as the code. The note U+266A has code
// 0x0D, and it must be drawn, not acted on as a carriage return.
const TextCase kTexts[] = {
    {"UTF-8 café", {"caf\xC3\xA9"}, "caf\x82"},
    {"CP437 café, a lone 0x82", {"caf\x82"}, "caf\x82"},
    {"an escape sequence stays glyphs", {"\x1B[2J"}, "\x1B[2J"},
    {"a sequence split across reads", {"caf\xC3", "\xA9!"}, "caf\x82!"},
    {"three bytes in three reads", {"\xE2", "\x96", "\x91"}, "\xB0"},
    {"a character CP437 lacks", {"\xE2\x82\xAC"}, "\xFE"},
    {"four bytes", {"\xF0\x9F\x98\x80"}, "\xFE"},
    {"a C1 control", {"\xC2\x9B"}, "\xFE"},
    {"a glyph whose code is CR", {"\xE2\x99\xAA!"}, "\x0D!"},
    {"a sequence cut by ASCII", {"\xC3Z"}, "\xC3Z"},
    {"an overlong form", {"\xC0\xAF"}, "\xC0\xAF"},
    {"a surrogate", {"\xED\xA0\x80"}, "\xED\xA0\x80"},
    {"past U+10FFFF", {"\xF4\x90\x80\x80"}, "\xF4\x90\x80\x80"},
    {"unfinished at the end", {"ab\xE2\x96"}, "ab\xE2\x96"},
};

TEST_F(WindowChars, UtfEightIsDecodedAndEveryOtherByteIsCp437) {
  for (const TextCase& c : kTexts) {
    SetUp();
    for (const std::string& bytes : c.reads) PutWindowText(bytes);
    // An unfinished sequence is held back in case the next read completes it. The flush draws what
    // is left, as the "ab\xE2\x96" case needs.
    FlushWindowText();
    const int width = static_cast<int>(c.cells.size());
    EXPECT_EQ(RowChars(kTop, kLeft, kLeft + width - 1), c.cells) << c.name;
    EXPECT_EQ(col(), width) << c.name << ": one cell each, nothing moved the cursor elsewhere";
    EXPECT_EQ(row(), 0) << c.name;
  }
}

TEST(TailWords, SplitAsADosStartUpDoes) {
  EXPECT_EQ(TailWords("  C:\\ /A  /REPORT x "), (std::vector<std::string>{"C:\\", "/A", "/REPORT", "x"}));
  // Quotes keep a blank inside a word and are dropped from the result.
  EXPECT_EQ(TailWords("\"a b\" c"), (std::vector<std::string>{"a b", "c"}));
  EXPECT_TRUE(TailWords("").empty());
}

// Programs written by the tests, run through drive C:.
class RunInWindowTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    UseHeadlessScreen();
    FillArea({1, 1, 80, 25}, 7, 0, '.');
    // No window is opened here, since RunInWindow gets the rectangle with each run.
    GotoXY(kLeft, kTop);
  }
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = host("c/Tools/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // Without the execute bit the start would fail with access denied, as PLAIN.TXT shows further
    // down.
    chmod(path.c_str(), 0755);
    return "C:\\TOOLS\\" + name;
  }
  int run(const std::string& program, std::string_view tail = "") {
    // The pair is the program's name and its path. The return value tells whether it could be
    // started, and its own exit code is read from ChildExitStatus.
    return RunInWindow({"TEST", program}, tail, kLeft, kTop, kRight, kBottom, kAttr);
  }
  std::string windowRow(int r) const { return RowChars(kTop + r, kLeft, kRight); }
};

TEST_F(RunInWindowTest, StdoutAndStderrInTheOrderWritten) {
  const std::string program = script("ORDER.SH",
                                     "printf 'one\\r\\n'; printf 'two\\r\\n' >&2; printf 'three'; "
                                     "printf 'hidden' > other.txt; printf ''");
  EXPECT_EQ(run(program), 0);
  EXPECT_EQ(windowRow(0).substr(0, 3), "one");
  EXPECT_EQ(windowRow(1).substr(0, 3), "two");
  // The dot after "three" is the filler from SetUp, which a cleared window would have lost.
  EXPECT_EQ(windowRow(2).substr(0, 6), "three.") << "the window is not cleared";
  EXPECT_EQ(ScreenText().find("hidden"), std::string::npos) << "another file is not drawn";
  EXPECT_EQ(ChildExitStatus(), 0);
}

TEST_F(RunInWindowTest, ExitStatusLowByteCodeHighByteHowItEnded) {
  const struct {
    const char* body;
    uint16_t status;
  } cases[] = {{"exit 1", 1}, {"exit 2", 2}, {"kill -9 $$", 0x100 | 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(run(script("EXIT.SH", c.body)), 0) << c.body;
    EXPECT_EQ(ChildExitStatus(), c.status) << c.body;
  }
}

TEST_F(RunInWindowTest, UtfEightOutputIsDrawnAsItsCharacters) {
  // The octal bytes 303 251 are é in UTF-8 and 202 is é in CP437, so both end as code 0x82.
  EXPECT_EQ(run(script("CAFE.SH", "printf 'caf\\303\\251 \\202'")), 0);
  EXPECT_EQ(windowRow(0).substr(0, 6), "caf\x82 \x82");
}

TEST_F(RunInWindowTest, TheTailIsCutTo126AndSplitIntoArguments) {
  // printf repeats its format for each argument, so every argument ends in a bar in the file.
  const std::string program = script("ARGS.SH", "printf '%s|' \"$@\" > args.txt");
  const std::string tail = std::string(120, 'a') + " bcdefghij";
  ASSERT_EQ(tail.size(), 130u);
  run(program, tail);
  std::ifstream in(host("c/Work/args.txt"));
  std::string args;
  std::getline(in, args);
  // Of 126 characters, 120 are the a's and one is the blank, which leaves five letters of the
  // second word.
  EXPECT_EQ(args, std::string(120, 'a') + "|bcdef|");
}

TEST_F(RunInWindowTest, AChildReadsALineTypedThroughThePty) {
  // The line is queued before the program starts. Its CR has to arrive as the end of a line, or
  // read would go on waiting.
  TypeForChild("hello\r");
  const std::string program = script("READ.SH", "read line; printf 'got:%s' \"$line\"");
  EXPECT_EQ(run(program), 0);
  EXPECT_NE(ScreenText().find("got:hello"), std::string::npos) << ScreenText();
}

TEST_F(RunInWindowTest, ATypedCtrlZIsAByteForTheChild) {
  // A terminal usually turns Ctrl-Z into a stop signal. Here it has to come through as data.
  TypeForChild("\x1A\r");
  EXPECT_EQ(run(script("READZ.SH", "read line; printf '%s' \"$line\" > typed.txt")), 0);
  EXPECT_EQ(FileText(host("c/Work/typed.txt")), "\x1A");
}

TEST_F(RunInWindowTest, AChildThatStopsItselfIsContinued) {
  for (const char* signal : {"STOP", "TSTP"}) {
    // The script stops itself before printing, so "back" and exit code 4 appear only if it is
    // continued.
    EXPECT_EQ(run(script("STOP.SH", std::string("kill -") + signal + " $$; printf 'back'; exit 4")), 0) << signal;
    EXPECT_EQ(ChildExitStatus(), 4) << signal;
    EXPECT_NE(ScreenText().find("back"), std::string::npos) << signal;
  }
}

// The presses are typed once the child is ready for them; until then a
// Ctrl-C would end it the ordinary way.
TEST_F(RunInWindowTest, CtrlCThreeTimesEndsAChildThatIgnoresIt) {
  const struct {
    const char* name;
    const char* traps;
    uint16_t status;
    const char* seen;  // the traps that ran, in letter order
  } cases[] = {
      {"ignores Ctrl-C: SIGTERM ends it", "trap '' INT", 0x100 | SIGTERM, ""},
      {"handles both: killed after the grace", "trap 'printf I >> seen' INT; trap 'printf T >> seen' TERM",
       0x100 | SIGKILL, "IT"},
  };
  for (const auto& c : cases) {
    // A ready file left by the previous case would let the typist press Ctrl-C before the new
    // traps are set.
    std::filesystem::remove(host("c/Work/ready"));
    std::filesystem::remove(host("c/Work/seen"));
    // The first case runs no trap that writes, so the file is made here to be there for reading.
    makeFile("c/Work/seen", "");
    TypeForChild("");
    // run blocks until the child ends, so the keys have to come from another thread. It polls for
    // up to 1000 times 10 ms and then types in either case.
    std::thread typist([this] {
      for (int i = 0; i < 1000 && !std::filesystem::exists(host("c/Work/ready")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      TypeForChild("\x03\x03\x03");
    });
    // The traps are set before ready is created, which is what makes that file a signal to type.
    const std::string body = std::string(c.traps) + "; touch ready; while :; do sleep 1; done";
    EXPECT_EQ(run(script("DEAF.SH", body)), 0) << c.name;
    typist.join();
    EXPECT_EQ(ChildExitStatus(), c.status) << c.name;
    std::string seen = FileText(host("c/Work/seen"));
    // A trap may run more than once, depending on timing. Sorting and removing repeats turns a
    // record such as "IIT" into "IT".
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, c.seen) << c.name << ": the Ctrl-Cs reach the child as well";
    int status = 0;
    // With WNOHANG, 0 would mean a child still running and a positive number one that had ended
    // but was not collected. -1 means there is none.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << c.name << ": no child left, not even a zombie";
  }
}

TEST_F(RunInWindowTest, InvalidRectanglesRunNothing) {
  const std::string program = script("TOUCH.SH", "touch ran.txt");
  const struct {
    int left, top, right, bottom;
  } cases[] = {{0, 5, 78, 21}, {3, 0, 78, 21}, {10, 5, 9, 21}, {3, 21, 78, 20}};
  for (const auto& c : cases) EXPECT_EQ(RunInWindow({"TOUCH.SH", program}, "", c.left, c.top, c.right, c.bottom, kAttr), kInvalidWindow);
  EXPECT_FALSE(std::filesystem::exists(host("c/Work/ran.txt")));
}

TEST_F(RunInWindowTest, AProgramThatCannotStartIsNamedAndNeverCountsAsRun) {
  EXPECT_EQ(run("C:\\TOOLS\\NONE.EXE"), kDosFileNotFound);
  // A failed start sets its own status, so the code of an earlier run can't be mistaken for this
  // one.
  EXPECT_EQ(ChildExitStatus(), kExitStatusNotRun);
  EXPECT_EQ(windowRow(0).substr(0, 56), "Cannot start C:\\TOOLS\\NONE.EXE: file not found (error 2)");
  const std::string path = host("c/Tools/PLAIN.TXT");
  std::ofstream(path) << "not a program";
  chmod(path.c_str(), 0644);
  EXPECT_EQ(run("C:\\TOOLS\\PLAIN.TXT"), kDosAccessDenied);
  const std::string denied = "Cannot start C:\\TOOLS\\PLAIN.TXT: access denied (error 5)";
  EXPECT_EQ(windowRow(1).substr(0, denied.size()), denied);

  const std::string notFound = "Cannot start SCAN.EXE: not found in the current directory or along PATH";
  // With an empty path the message uses the name from the pair, while the earlier ones show the
  // path.
  EXPECT_EQ(RunInWindow({"SCAN.EXE", ""}, "", kLeft, kTop, kRight, kBottom, kAttr), kDosFileNotFound);
  EXPECT_EQ(ChildExitStatus(), kExitStatusNotRun);
  EXPECT_EQ(windowRow(2).substr(0, notFound.size()), notFound) << "named though start-up never found it";
}

TEST_F(RunInWindowTest, AGrandchildHoldingThePtyDoesNotHoldTheShell) {
  // The background sleep inherits the pty and keeps it open for 30 seconds, so the run has to
  // finish on the child's exit and not on the end of its output.
  const std::string program = script("DETACH.SH", "sleep 30 & printf 'left'; exit 3");
  EXPECT_EQ(run(program), 0);
  EXPECT_EQ(ChildExitStatus(), 3);
}

TEST_F(RunInWindowTest, MegabytesOfOutputAreAllRead) {
  // That is 2000 lines of 514 bytes, about a megabyte, each taking 7 rows of the window. "end" is
  // printed last and reaches the bottom row only if all before it was read.
  const std::string program = script("FLOOD.SH", "i=0; while [ $i -lt 2000 ]; do printf '%0512d\\r\\n' $i; i=$((i+1)); done; printf 'end'");
  EXPECT_EQ(run(program), 0);
  EXPECT_EQ(windowRow(16).substr(0, 3), "end");
}

}  // namespace
