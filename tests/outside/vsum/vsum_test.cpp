/*
 * Drives the virus list viewer on a headless 25-row screen and then the program around it. Viewer
 * tests queue keys or mouse events, run BrowseVirusList until it leaves or the queue is empty, and
 * read names, marks and colours back from the screen cells. The list is made up in code, so that
 * positions, tags and counts can be worked out from an entry's index. Program tests call VsumMain
 * with captured output, or ask FindVirusList which of several copies it picks in a small DOS tree.
 */
#include "outside/vsum/vsum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/reset.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "support/dos_tree.h"
#include "support/scoped_environment.h"
#include "support/screen_reading.h"

namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<KeyCode>;

// Where the viewer puts things on a 25-row screen.
constexpr int kFirstListRow = 3;
// The list takes rows 3 to 23, and a page key moves by this same number.
constexpr int kListRows = 21;
constexpr int kNameCol = 3;
constexpr int kMarkCol = 26;
constexpr int kTagCol = 28;
constexpr int kPaneCol = 42;
constexpr uint8_t kCheckMark = 0xFB;
// More than the 21 rows, so that the list has to scroll, and even, so that exactly half the
// entries are removable.
constexpr size_t kEntries = 40;

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Filler numbers have two digits, from 03 to 38. The names are not in alphabetical order, so the
// tests that expect a name by its index also show that the viewer keeps the order of the list.
std::string nameAt(size_t index) {
  if (index == 0) return "Agate Heron";
  if (index == 1) return "Kestrel";
  if (index == 2) return "Marmot";
  if (index == kEntries - 1) return "Zircon Yak";
  return std::string(index < 10 ? "Filler 0" : "Filler ") + std::to_string(index);
}

// Marmot's description runs longer than the pane.
constexpr size_t kLongDescriptionLines = 30;

// Entries with an even index are marked Clean-Up, which makes 20 of 40 removable. Tags take the
// first six letters of the name, so Kestrel gets [Kestre] and the fillers share one tag. The text
// goes through ParseVirusList, so the widths 23 and 20 must match the ruler.
VirusList sampleList() {
  Lines lines{"Notes", "Virus Name             Disinfector         Tag",
              "---------------------- ------------------- ----------"};
  for (size_t i = 0; i < kEntries; ++i) {
    const std::string name = nameAt(i);
    const std::string tag = i == 0 ? "[AgaHeron]" : "[" + name.substr(0, 6) + "]";
    lines.push_back(padded(name, 23) + padded(i % 2 == 0 ? "Clean-Up" : "Delete", 20) + tag);
    if (i == 2) {
      for (size_t line = 1; line <= kLongDescriptionLines; ++line)
        lines.push_back("    Burrow paragraph " + std::to_string(line) + ".");
      // Replaces paragraph 30, so that the end of the text can be recognised on the screen.
      lines.back() = "    The very last words.";
    } else {
      lines.push_back("    Description of " + name + ".");
    }
  }
  return ParseVirusList(lines);
}

void push(const Keys& keys) {
  for (KeyCode key : keys) PushKey(key);
}

// Joins the pane's rows with line breaks, so a phrase is found only if it stands on one row.
std::string paneText() {
  std::string text;
  for (int row = kFirstListRow; row < kFirstListRow + kListRows; ++row) text += RowChars(row, kPaneCol, 79) + "\n";
  return text;
}

// The pane's top row repeats the selected name, which gives the selection without knowing how far
// the list has scrolled. The last column is included, which makes 22 characters.
std::string selectedName() { return RowChars(kFirstListRow, kPaneCol, kPaneCol + 21); }

class Vsum : public ::testing::Test {
 protected:
  // Also called by tests between table rows, to start again with an empty screen, no open window
  // and the bell count at zero. It does not touch list_.
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen(25, true);
    SetDefaultColours(true);
  }
  // Browses until the keys run out; true when the viewer left on its own.
  bool browse(const Keys& keys, std::string_view start = "") {
    // The keys go in after anything a test has queued itself, so a click pushed earlier is handled
    // first. A false result means the viewer was still open at the end, with the screen as the
    // last key left it.
    push(keys);
    return EndsBeforeKeysRunOut([&] { BrowseVirusList(list_, start); });
  }
  VirusList list_ = sampleList();
};

TEST_F(Vsum, ShowsNamesTagsAndRemovableMarks) {
  EXPECT_TRUE(browse({kKeyEsc}));
  EXPECT_NE(RowText(1).find("VSUM"), std::string::npos);
  EXPECT_NE(RowText(1).find("40 viruses, 20 removable"), std::string::npos);
  EXPECT_EQ(RowChars(kFirstListRow, kNameCol, kNameCol + 21), padded("Agate Heron", 22));
  EXPECT_EQ(RowChars(kFirstListRow, kTagCol, kTagCol + 9), "[AgaHeron]");
  EXPECT_EQ(CellAt(kMarkCol, kFirstListRow).Char, kCheckMark);
  EXPECT_EQ(CellAt(kMarkCol, kFirstListRow + 1).Char, ' ');  // Kestrel's line says Delete here
  EXPECT_EQ(CellAt(kNameCol, kFirstListRow).Attr, MakeAttr(Colour(SelectFore), Colour(SelectBack)));
  // Row 23 shows index 20, the last of the 21 that fit; the mark below tells that more follow.
  EXPECT_EQ(RowChars(kFirstListRow + kListRows - 1, kNameCol, kNameCol + 8), "Filler 20");
  EXPECT_EQ(CellAt(39, kFirstListRow + kListRows - 1).Char, kDownMark);
}

struct MoveCase {
  const char* name;
  Keys keys;
  size_t want;
};

// A page is 21 entries: from 0 to 21, then 42 is cut back to 39, and up from 39 to 18.
const MoveCase kMoveCases[] = {
    {"down twice", {kKeyDown, kKeyDown}, 2},
    {"up at the top stays", {kKeyUp}, 0},
    {"end", {kKeyEnd}, kEntries - 1},
    {"down at the end stays", {kKeyEnd, kKeyDown}, kEntries - 1},
    {"home after end", {kKeyEnd, kKeyHome}, 0},
    {"page down", {kKeyPgDn}, kListRows},
    {"page down twice stops at the end", {kKeyPgDn, kKeyPgDn}, kEntries - 1},
    {"page up from the end", {kKeyEnd, kKeyPgUp}, kEntries - 1 - kListRows},
};

TEST_F(Vsum, KeysMoveTheSelection) {
  for (const MoveCase& c : kMoveCases) {
    SetUp();
    ASSERT_FALSE(browse(c.keys)) << c.name;
    EXPECT_EQ(selectedName(), padded(nameAt(c.want), 22)) << c.name;
  }
}

TEST_F(Vsum, ScrolledListKeepsTheSelectionInView) {
  ASSERT_FALSE(browse({kKeyEnd}));
  const int lastRow = kFirstListRow + kListRows - 1;
  // The view moves just far enough to put the last entry on the bottom row, and the mark on the
  // top row now points to entries above.
  EXPECT_EQ(RowChars(lastRow, kNameCol, kNameCol + 9), "Zircon Yak");
  EXPECT_EQ(CellAt(kNameCol, lastRow).Attr, MakeAttr(Colour(SelectFore), Colour(SelectBack)));
  EXPECT_EQ(CellAt(39, kFirstListRow).Char, kUpMark);
}

struct SearchCase {
  const char* name;
  Keys keys;
  // The index that must be selected after the last key; a refused letter leaves it where it was.
  size_t want;
  const char* shown;  // the search on the status row
  int bells;
};

// "filler 2" selects index 20; after two backspaces "filler" selects index 3, so a shortened
// search looks from the top again and does not stay at a name that would still fit. In the last
// row z goes to index 39 and the up key ends that search; otherwise the k would make "zk", which
// fits nothing, and be refused.
const SearchCase kSearchCases[] = {
    {"a prefix", {'m', 'a'}, 2, "Search: ma", 0},
    {"without regard to case", {'K', 'e', 'S'}, 1, "Search: KeS", 0},
    {"a letter that finds nothing is refused", {'m', 'x'}, 2, "Search: m", 1},
    {"backspace searches again for less", {'f', 'i', 'l', 'l', 'e', 'r', ' ', '2', kKeyBackspace, kKeyBackspace}, 3,
     "Search: filler", 0},
    {"a blank is part of the name", {'z', 'i', 'r', 'c', 'o', 'n', ' ', 'y'}, kEntries - 1, "Search: zircon y", 0},
    {"moving by hand starts afresh", {'z', kKeyUp, 'k'}, 1, "Search: k", 0},
};

TEST_F(Vsum, TypingSearchesByName) {
  for (const SearchCase& c : kSearchCases) {
    SetUp();
    ASSERT_FALSE(browse(c.keys)) << c.name;
    EXPECT_EQ(selectedName(), padded(nameAt(c.want), 22)) << c.name;
    EXPECT_NE(StatusRow().find(c.shown), std::string::npos) << c.name << ": " << StatusRow();
    EXPECT_EQ(BellCount(), c.bells) << c.name;
  }
}

TEST_F(Vsum, PaneDescribesTheSelectedEntry) {
  ASSERT_FALSE(browse({kKeyDown}));
  const std::string pane = paneText();
  EXPECT_NE(pane.find("Disinfector: Delete"), std::string::npos) << pane;
  // The tag has six letters of the name because sampleList() cuts it there.
  EXPECT_NE(pane.find("Tag:         [Kestre]"), std::string::npos) << pane;
  EXPECT_NE(pane.find("CLEAN:       cannot remove it"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Description of Kestrel."), std::string::npos) << pane;
  // The pane was first drawn for Agate Heron, so nothing of the earlier entry may remain.
  EXPECT_EQ(pane.find("Agate"), std::string::npos) << pane;
}

TEST_F(Vsum, LongDescriptionOpensInFullOnEnterOrF2) {
  for (KeyCode open : {kKeyEnter, kKeyF2}) {
    SetUp();
    // The keys run out with the window open, so it can still be counted and read. End is needed
    // because the last words of 30 lines lie below its first page.
    ASSERT_FALSE(browse({'m', 'a', open, kKeyEnd}));
    EXPECT_EQ(OpenWindowCount(), 1);
    EXPECT_NE(ScreenText().find("The very last words."), std::string::npos);
    EXPECT_NE(StatusRow().find("Back to the list"), std::string::npos);
  }
  SetUp();
  ASSERT_FALSE(browse({'m', 'a'}));
  EXPECT_NE(paneText().find("Enter shows the rest"), std::string::npos);
  EXPECT_EQ(paneText().find("The very last words."), std::string::npos);
}

TEST_F(Vsum, EscLeavesTheFullDescriptionThenTheViewer) {
  // The first Esc closes only the window. The down key then reaches the list and selects Kestrel,
  // and the second Esc leaves the viewer.
  EXPECT_TRUE(browse({kKeyEnter, kKeyEsc, kKeyDown, kKeyEsc}));
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(selectedName(), padded("Kestrel", 22));
}

TEST_F(Vsum, MouseSelectsAndScrolls) {
  PushClick(kNameCol + 2, kFirstListRow + 4);
  ASSERT_FALSE(browse({}));
  EXPECT_EQ(selectedName(), padded(nameAt(4), 22));

  SetUp();
  PushClick(kPaneCol + 2, kFirstListRow + 4);  // the pane is not the list
  // One such event moves the list by three, so index 3 comes to the top and the selection goes
  // with it to stay in view. Had the click in the pane selected the entry on its row, index 4
  // would be selected instead.
  PushKey(kKeyMouseDown);
  ASSERT_FALSE(browse({}));
  EXPECT_EQ(RowChars(kFirstListRow, kNameCol, kNameCol + 8), "Filler 03");
  EXPECT_EQ(selectedName(), padded(nameAt(3), 22));
}

TEST_F(Vsum, StartsAtTheNameGiven) {
  // The start name works like a typed search: a beginning is enough and case does not matter.
  ASSERT_FALSE(browse({}, "zIR"));
  EXPECT_EQ(selectedName(), padded("Zircon Yak", 22));
}

TEST_F(Vsum, EmptyListSaysSoAndStillLeaves) {
  list_ = ParseVirusList({"Only notes, then the ruler", "---------"});
  ASSERT_TRUE(list_.Entries.empty());
  // Keys that act on an entry must do nothing when there is none, and Esc must still be answered.
  EXPECT_TRUE(browse({kKeyEnter, kKeyF2, kKeyDown, 'a', kKeyEsc}));
  EXPECT_NE(paneText().find("The list holds no viruses."), std::string::npos);
}

// ---- the program around the viewer

int runVsum(const Lines& arguments, std::string& out, std::string& err) {
  std::vector<std::string> words{"VSUM.EXE"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once words is complete, since a vector that grows moves its strings
  // and would leave them dangling. main-style arguments are writable and end with a null pointer
  // that the count leaves out.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = VsumMain(static_cast<int>(words.size()), argv.data());
  // Text still in the stdio buffer would otherwise be absent from the captured output.
  std::fflush(stdout);
  out = testing::internal::GetCapturedStdout();
  err = testing::internal::GetCapturedStderr();
  return code;
}

class VsumProgram : public DosTree {
 protected:
  void SetUp() override {
    // The base class comes first, as the host paths below lie in the tree it prepares.
    DosTree::SetUp();
    environment_.set("ZORVALIN_DRIVES", "C=" + host("c") + ";D=" + host("d"));
    // PATH holds a directory of the host, while the answer expected from it is a DOS name on drive
    // D:.
    environment_.set("PATH", host("d/Data"));
  }
  ScopedEnvironment environment_;
};

struct ArgumentCase {
  const char* name;
  Lines arguments;
  int code;
  const char* out;
  const char* err;
};

// Code 0 is for requests that are answered and 2 for arguments that are refused or a list that is
// not found. The last row relies on a tree without VIRLIST.TXT.
const ArgumentCase kArgumentCases[] = {
    {"help", {"--help"}, 0, "Usage: VSUM [NAME]", ""},
    {"help the DOS way", {"/?"}, 0, "Usage: VSUM [NAME]", ""},
    {"version", {"--version"}, 0, "VSUM.EXE 1.0", ""},
    {"an unknown option", {"--colour"}, 2, "", "VSUM: --colour is not understood."},
    {"two names", {"Kestrel", "Marmot"}, 2, "", "VSUM: give one name at most."},
    {"a switch", {"/SUB"}, 2, "", "VSUM: Unknown switch /SUB."},
    {"no list anywhere", {}, 2, "", "VSUM: the virus list VIRLIST.TXT is neither beside VSUM"},
};

TEST_F(VsumProgram, AnswersWithoutTakingTheScreen) {
  for (const ArgumentCase& c : kArgumentCases) {
    std::string out, err;
    EXPECT_EQ(runVsum(c.arguments, out, err), c.code) << c.name;
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << c.name << ": " << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": " << err;
    if (c.code == 0) {
      // The search above only shows that a text is contained, so silence on the error stream is
      // tested separately.
      EXPECT_EQ(err, "") << c.name;
    }
  }
}

TEST_F(VsumProgram, AControlByteOfAnArgumentStaysOffTheTerminal) {
  std::string out, err;
  // The leading dash makes the argument count as an option, so it is quoted in the message, with
  // the escape byte shown as a question mark.
  EXPECT_EQ(runVsum({"-\x1b[2J"}, out, err), 2);
  EXPECT_NE(err.find("VSUM: -?[2J is not understood."), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
}

struct FindCase {
  const char* name;
  Lines files;
  const char* want;
};

// Each row drops the place that won the row before, so the order of the search shows step by step.
const FindCase kFindCases[] = {
    {"beside the program first", {"c/Tools/VIRLIST.TXT", "c/Work/VIRLIST.TXT", "d/Data/VIRLIST.TXT"},
     "C:\\TOOLS\\VIRLIST.TXT"},
    {"then the current directory", {"c/Work/VIRLIST.TXT", "d/Data/VIRLIST.TXT"}, "C:\\WORK\\VIRLIST.TXT"},
    {"then along PATH", {"d/Data/VIRLIST.TXT"}, "D:\\DATA\\VIRLIST.TXT"},
    {"nowhere", {}, ""},
};

TEST_F(VsumProgram, FindsTheListBesideItselfFirst) {
  for (const FindCase& c : kFindCases) {
    for (const char* place : {"c/Tools/VIRLIST.TXT", "c/Work/VIRLIST.TXT", "d/Data/VIRLIST.TXT"})
      std::filesystem::remove(root_ / place);
    for (const std::string& file : c.files) makeFile(file);
    EXPECT_EQ(FindVirusList("C:\\TOOLS\\VSUM.EXE"), c.want) << c.name;
  }
  // The last row has left the tree without any list, so only the missing program path is new here.
  EXPECT_EQ(FindVirusList(""), "") << "no program path and no list";
}

}  // namespace
