/*
 * Runs the path, overlay-extension and virus-tag input dialogs on scripted keys and a headless
 * screen, then checks what they draw, what they leave in CurrentSetup and which hint stands on the
 * status row. A test puts a starting value into a setup field, queues its keys and only then runs
 * the dialog, because the dialog takes its input from that queue. When the keys run out first, the
 * dialog counts as still open and its window can be read from the screen. Tables pair dialogs with
 * setup fields through pointers to members, so one test body serves several dialogs; fresh()
 * separates the runs within a test.
 */
#include "dialogs/inputdialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/reset.h"
#include "dos/drives.h"
#include "dialogs/fields.h"
#include "dialogs/helphooks.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/scoped_environment.h"
#include "support/screen_reading.h"
#include "support/temp_dir.h"

namespace {

// Stands in the unused positions of a field, so a row read from the screen also shows how long the
// drawn value is.
constexpr char kFill = '\xFA';
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kBottomRight = 0xD9;

using Keys = std::vector<KeyCode>;

void pushKeys(const Keys& keys) {
  for (KeyCode key : keys) PushKey(key);
}

class InputDialogs : public ::testing::Test {
 protected:
  // Setup and colours are global, so both go back to their defaults before a test starts;
  // otherwise a value stored by one test would be the starting point of the next.
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen();
    SetDefaultSetup();
    SetDefaultColours(true);
  }
  void TearDown() override { ResetShell(); }

  // Leaves CurrentSetup alone: a test either sets its field again afterwards or counts on the old
  // value, as AShortListFillsTheFirstFields does. The bell count does start again from zero, which
  // the F1 test needs, since one case ends at 1 and the next expects 0.
  void fresh() {
    UseHeadlessScreen();
    ResetFieldEngine();
  }

  // Runs the dialog on the scripted keys. False when it was still open once
  // they ran out, with its window on the screen.
  bool dialogEnds(void (*dialog)()) {
    return EndsBeforeKeysRunOut(dialog);
  }
};

// ---- paths and file names

struct PathCase {
  const char* name;
  void (*dialog)();
  // A pointer to member, applied with .* to CurrentSetup when the case runs, so the table holds no
  // address of a particular record.
  PascalString<72> SetupRecord::*field;
  int top;  // of the window
  const char* title;
  uint16_t help;
};

// The windows differ in their top row alone: they span columns 3 to 78 and four rows, so top 13
// puts the bottom border on row 16.
const PathCase kPathDialogs[] = {
    {"scan path", EditScanPath, &SetupRecord::ScanPath, 13, "Enter path to Scan:", 104},
    {"clean path", EditCleanPath, &SetupRecord::CleanPath, 11, "Enter path to Clean:", 114},
    {"external RD file", EditExternalRdFileName, &SetupRecord::ExternalRdFileName, 16, "Enter external RD filename",
     116},
};

TEST_F(InputDialogs, PathDialogsShowTheirWindowTitleAndField) {
  for (const PathCase& c : kPathDialogs) {
    fresh();
    SetFieldText(CurrentSetup.*c.field, "C:\\");
    EXPECT_FALSE(dialogEnds(c.dialog)) << c.name;
    EXPECT_EQ(CellAt(3, c.top).Char, kTopLeft) << c.name;
    EXPECT_EQ(CellAt(78, c.top + 3).Char, kBottomRight) << c.name;
    // The shadow falls one column right of the corner and one row below it: for top 13 the corner
    // is at column 78, row 16, and the shadow at column 79, row 17.
    EXPECT_EQ(CellAt(79, c.top + 4).Attr, kShadowAttr) << c.name;
    const std::string title = c.title;
    // Text starts in column 5, so its last column is 4 plus its length: the 19 characters of
    // "Enter path to Scan:" end in column 23.
    EXPECT_EQ(RowChars(c.top + 1, 5, 4 + static_cast<int>(title.size())), title) << c.name;
    EXPECT_EQ(CellAt(5, c.top + 1).Attr, MakeAttr(Colour(WindowTextFore), Colour(WindowBack))) << c.name;
    // Columns 5 to 76 are the 72 positions of a path: three characters of text and 69 of fill.
    EXPECT_EQ(RowChars(c.top + 2, 5, 76), "C:\\" + std::string(69, kFill)) << c.name;
    EXPECT_EQ(CellAt(5, c.top + 2).Attr, MakeAttr(Colour(SelectFore), Colour(SelectBack))) << c.name;
    EXPECT_EQ(StatusRow(), ShownHint(" ~F1~ - Help  ~\x1A~,~\x1B~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon")) << c.name;
    EXPECT_EQ(Cursor().Col, 8) << c.name << ": after the backslash";
  }
}

// Letters are typed behind the "C:\" already there and stored as capitals. Tab stores too, so in
// "stored by tab, then esc" the D is kept while the x typed after it is lost. Alt-D empties the
// setup field itself and not just the text on the screen, which is why Esc cannot bring the old
// path back.
TEST_F(InputDialogs, PathDialogsStoreOnEnterUpDownAndTab) {
  const struct {
    const char* name;
    Keys keys;
    // Whether the keys close the dialog. With a single field, Tab and Shift-Tab have nowhere to go
    // and leave it open, yet the text must already be stored, so the field is compared in both
    // cases.
    bool ends;
    const char* stored;
  } cases[] = {
      {"enter", {'d', 'o', 's', kKeyEnter}, true, "C:\\DOS"},
      {"up", {'d', kKeyUp}, true, "C:\\D"},
      {"down", {'d', kKeyDown}, true, "C:\\D"},
      {"mouse down", {'d', kKeyMouseDown}, true, "C:\\D"},
      {"tab stays", {'d', kKeyTab}, false, "C:\\D"},
      {"shift-tab stays", {'d', kKeyShiftTab}, false, "C:\\D"},
      {"esc leaves it", {'d', 'o', 's', kKeyEsc}, true, "C:\\"},
      {"alt-d then esc empties it", {kKeyAltD, kKeyEsc}, true, ""},
      {"stored by tab, then esc", {'d', kKeyTab, 'x', kKeyEsc}, true, "C:\\D"},
      // Ç ü é ä ¡ share their bytes with special keys; here they are only text.
      {"national letters are text", {0x80, 0x81, 0x82, 0x84, 0xAD, kKeyEnter}, true, "C:\\\x80\x81\x82\x84\xAD"},
  };
  for (const PathCase& dialog : kPathDialogs) {
    for (const auto& c : cases) {
      fresh();
      SetFieldText(CurrentSetup.*dialog.field, "C:\\");
      pushKeys(c.keys);
      EXPECT_EQ(dialogEnds(dialog.dialog), c.ends) << dialog.name << ", " << c.name;
      EXPECT_EQ(FieldText(CurrentSetup.*dialog.field), c.stored) << dialog.name << ", " << c.name;
    }
  }
}

TEST_F(InputDialogs, ClosingPutsTheScreenAndTheSubmenuHintBack) {
  for (const PathCase& c : kPathDialogs) {
    fresh();
    // A pattern that is not blank: over an empty screen, a dialog that merely cleared its area on
    // closing would pass as one that restored it.
    FillArea(Rect{1, 2, 80, 24}, 0, 7, 177);
    const std::string before = RowChars(c.top + 2, 1, 80);
    PushKey(kKeyEsc);
    EXPECT_TRUE(dialogEnds(c.dialog)) << c.name;
    EXPECT_EQ(RowChars(c.top + 2, 1, 80), before) << c.name;
    EXPECT_EQ(OpenWindowCount(), 0) << c.name;
    EXPECT_EQ(StatusRow(), ShownHint(kSubMenuHint)) << c.name;
  }
}

// A path fills all 72 positions and no more.
TEST_F(InputDialogs, APathHoldsSeventyTwoCharacters) {
  SetFieldText(CurrentSetup.ScanPath, "");
  PushText(std::string(75, 'a'));
  PushKey(kKeyEnter);
  EXPECT_TRUE(dialogEnds(EditScanPath));
  EXPECT_EQ(FieldText(CurrentSetup.ScanPath), std::string(72, 'A'));
  // One beep for each character past the limit: 75 typed less 72 kept is 3.
  EXPECT_EQ(BellCount(), 3);
}

// A host path typed into a path dialog is kept in its DOS form; one that no
// drive holds is refused at once and stays in the field to be put right.
class HostPathsTyped : public InputDialogs {
 protected:
  void SetUp() override {
    // The drive map and HOME are added on top of the base state, so the base set-up has to run
    // before them.
    InputDialogs::SetUp();
    // Mixed case on the host, while the tests type the name in small letters and expect capitals
    // in the DOS form.
    std::filesystem::create_directories(tree_ / "home/Downloads");
    std::string problem;
    // D: stands for the root of the temporary tree and HOME is its home directory, so
    // "~/downloads" has to come out as D:\HOME\DOWNLOADS.
    ASSERT_TRUE(LoadDriveMap("Zorvalink", "D=" + tree_.path(), problem)) << problem;
    home_.set("HOME", tree_ / "home");
  }

  // Declared before home_ and therefore destroyed after it, so the directory that HOME names
  // outlives that setting.
  TempDir tree_;
  ScopedEnvironment home_;
};

TEST_F(HostPathsTyped, AreStoredInTheirDosForm) {
  const struct {
    const char* name;
    Keys keys;
    bool ends;
  } cases[] = {
      {"enter", {kKeyEnter}, true},
      {"down", {kKeyDown}, true},
      {"tab shows the DOS form and stays", {kKeyTab}, false},
  };
  for (const PathCase& dialog : kPathDialogs) {
    for (const auto& c : cases) {
      fresh();
      SetFieldText(CurrentSetup.*dialog.field, "C:\\");
      // Empties the field first; without it the host path would be typed behind "C:\".
      PushKey(kKeyAltD);
      PushText("~/downloads");
      pushKeys(c.keys);
      EXPECT_EQ(dialogEnds(dialog.dialog), c.ends) << dialog.name << ", " << c.name;
      EXPECT_EQ(FieldText(CurrentSetup.*dialog.field), "D:\\HOME\\DOWNLOADS") << dialog.name << ", " << c.name;
      if (!c.ends) {
        // After Tab the field must show the converted path: 17 characters in columns 5 to 21, with
        // fill from column 22 on.
        EXPECT_EQ(RowChars(dialog.top + 2, 5, 22), "D:\\HOME\\DOWNLOADS" + std::string(1, kFill)) << dialog.name;
      }
    }
  }
}

TEST_F(HostPathsTyped, OneNoDriveHoldsIsRefusedAtOnce) {
  for (const PathCase& dialog : kPathDialogs) {
    fresh();
    SetFieldText(CurrentSetup.*dialog.field, "C:\\");
    PushKey(kKeyAltD);
    PushText("/nowhere");
    PushKey(kKeyEnter);
    EXPECT_FALSE(dialogEnds(dialog.dialog)) << dialog.name << ": the message waits for a key";
    EXPECT_EQ(RowChars(4, 5, 23), "No drive holds /NOW") << dialog.name;
    // The temporary path differs in length from run to run, so the advice is searched for in the
    // screen text rather than read at fixed columns.
    EXPECT_NE(ScreenText().find("ZORVALIN_DRIVES='D=" + tree_.path() + ";C=/'"), std::string::npos)
        << dialog.name << ": how to add a drive\n" << ScreenText();
    EXPECT_EQ(CellAt(5, 4).Attr, MakeAttr(Colour(HelpTextFore), Colour(HelpTextBack))) << dialog.name;
    EXPECT_EQ(FieldText(CurrentSetup.*dialog.field), "") << dialog.name << ": Alt-D emptied it, nothing more";
    EXPECT_EQ(BellCount(), 0) << dialog.name;

    // A key closes the message; the dialog goes on with the text as typed.
    fresh();
    SetFieldText(CurrentSetup.*dialog.field, "C:\\");
    PushKey(kKeyAltD);
    PushText("/nowhere");
    pushKeys({kKeyEnter, kKeySpace});
    EXPECT_FALSE(dialogEnds(dialog.dialog)) << dialog.name;
    EXPECT_EQ(OpenWindowCount(), 1) << dialog.name << ": only the dialog's window";
    // The eight characters end in column 12. Fill in column 13 shows that the Space which closed
    // the message was not typed into the field as well.
    EXPECT_EQ(RowChars(dialog.top + 2, 5, 13), "/NOWHERE" + std::string(1, kFill)) << dialog.name;
    EXPECT_EQ(BellCount(), 0) << dialog.name << ": the key closed the message and did nothing else";
  }
}

// ---- overlay extensions

struct ExtensionCase {
  const char* name;
  void (*dialog)();
  // Three extensions of three characters in a row, without dots or separators: "OVLOVROV1" is OVL,
  // OVR and OV1.
  PascalString<9> SetupRecord::*list;
  Rect window;
  const char* title;
  uint16_t help;
};

const ExtensionCase kExtensionDialogs[] = {
    {"scan", EditScanExtensions, &SetupRecord::ScanExtensions, {34, 9, 58, 12}, "Overlay types to Scan:", 26},
    {"clean", EditCleanExtensions, &SetupRecord::CleanExtensions, {43, 6, 70, 9}, "Overlay types for Clean:", 34},
};

TEST_F(InputDialogs, ExtensionDialogsShowThreeFields) {
  for (const ExtensionCase& c : kExtensionDialogs) {
    fresh();
    SetFieldText(CurrentSetup.*c.list, "OVLOVROV1");
    EXPECT_FALSE(dialogEnds(c.dialog)) << c.name;
    const Rect& w = c.window;
    EXPECT_EQ(CellAt(w.Col1, w.Row1).Char, kTopLeft) << c.name;
    EXPECT_EQ(CellAt(w.Col2, w.Row2).Char, kBottomRight) << c.name;
    const std::string title = c.title;
    EXPECT_EQ(RowChars(w.Row1 + 1, w.Col1 + 2, w.Col1 + 1 + static_cast<int>(title.size())), title) << c.name;
    // A field is a dot and three characters, followed by two blanks, so the fields start 2, 8 and
    // 14 columns right of the window's left edge.
    EXPECT_EQ(RowChars(w.Row1 + 2, w.Col1 + 2, w.Col1 + 17), ".OVL  .OVR  .OV1") << c.name;
    EXPECT_EQ(CellAt(w.Col1 + 2, w.Row1 + 2).Attr, MakeAttr(Colour(SelectFore), Colour(SelectBack))) << c.name;
    // The second field does not have the cursor when the dialog opens, so it carries the menu
    // colours instead of the selection colours.
    EXPECT_EQ(CellAt(w.Col1 + 8, w.Row1 + 2).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack))) << c.name;
  }
}

// Unlike the path dialogs, these store on Esc, and the right button is the key that drops an edit,
// though just in the field being edited. Enter, Down and Tab go on to the next field. Up wraps
// from the first field to the third and Tab from the third to the first, but Shift-Tab stops at
// the first.
TEST_F(InputDialogs, ExtensionDialogsStoreOnEscAndMoveAround) {
  const struct {
    const char* name;
    Keys keys;
    // The three fields joined again. A short one is padded to three characters so that the next
    // stays in place, but an empty one adds nothing: clearing OVR gives "OVLOV1". In the backspace
    // case the cursor stands on the R, so V and O go, the third Backspace finds nothing to its
    // left, and "R" is stored with two blanks.
    const char* stored;
  } cases[] = {
      {"the second changed", {kKeyTab, kKeyAltD, 'e', 'x', 'e', kKeyEsc}, "OVLEXEOV1"},
      {"the second cleared", {kKeyTab, kKeyAltD, kKeyEsc}, "OVLOV1"},
      // The cursor of a full field stands on its last character.
      {"backspace leaves the last", {kKeyTab, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEsc}, "OVLR  OV1"},
      {"a short one is padded", {kKeyEnter, kKeyAltD, 'c', kKeyEsc}, "OVLC  OV1"},
      {"a short last one is padded", {kKeyDown, kKeyDown, kKeyAltD, 'c', 'd', kKeyEsc}, "OVLOVRCD "},
      {"up goes to the third", {kKeyUp, kKeyAltD, 'x', kKeyEsc}, "OVLOVRX  "},
      {"shift-tab stays on the first", {kKeyShiftTab, kKeyAltD, 'x', kKeyEsc}, "X  OVROV1"},
      {"shift-tab goes back", {kKeyTab, kKeyTab, kKeyShiftTab, kKeyAltD, kKeyEsc}, "OVLOV1"},
      {"tab wraps to the first", {kKeyTab, kKeyTab, kKeyTab, kKeyAltD, kKeyEsc}, "OVROV1"},
      {"the right button drops the field being edited",
       {kKeyTab, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyMouseRightButton},
       "OVLOVROV1"},
      {"the right button keeps the fields left", {kKeyAltD, 'a', kKeyTab, kKeyMouseRightButton}, "A  OVROV1"},
  };
  for (const ExtensionCase& dialog : kExtensionDialogs) {
    for (const auto& c : cases) {
      fresh();
      SetFieldText(CurrentSetup.*dialog.list, "OVLOVROV1");
      pushKeys(c.keys);
      EXPECT_TRUE(dialogEnds(dialog.dialog)) << dialog.name << ", " << c.name;
      EXPECT_EQ(FieldText(CurrentSetup.*dialog.list), c.stored) << dialog.name << ", " << c.name;
      EXPECT_EQ(StatusRow(), ShownHint(kMainMenuHint)) << dialog.name << ", " << c.name;
    }
  }
}

TEST_F(InputDialogs, AShortListFillsTheFirstFields) {
  SetFieldText(CurrentSetup.ScanExtensions, "EXEC");
  EXPECT_FALSE(dialogEnds(EditScanExtensions));
  // "EXEC" is cut into threes: EXE, then C with two positions of fill, then an empty field.
  EXPECT_EQ(RowChars(11, 36, 51), std::string(".EXE  .C") + kFill + kFill + "  ." + kFill + kFill + kFill);
  fresh();
  PushKey(kKeyEsc);
  EXPECT_TRUE(dialogEnds(EditScanExtensions));
  // Closing writes the list back even though nothing was typed: the C gains two blanks and the
  // empty third field adds nothing, which makes six characters.
  EXPECT_EQ(FieldText(CurrentSetup.ScanExtensions), "EXEC  ");
}

// ---- virus tag

TEST_F(InputDialogs, TheVirusTagDialog) {
  SetFieldText(CurrentSetup.VirusName, "GENERIC");
  EXPECT_FALSE(dialogEnds(EditVirusName));
  EXPECT_EQ(CellAt(60, 10).Char, kTopLeft);
  EXPECT_EQ(CellAt(78, 13).Char, kBottomRight);
  EXPECT_EQ(RowChars(11, 62, 76), "Enter virus tag");
  // The brackets are drawn around the eight positions: "[" in column 62, the tag and its fill in
  // 63 to 70, "]" in 71.
  EXPECT_EQ(RowChars(12, 62, 71), std::string("[GENERIC") + kFill + "]");
  EXPECT_EQ(StatusRow(), ShownHint(" ~F1~ - Help  ~\x1A~,~\x1B~ - Move  ~Enter~ - Accept  ~Esc~ - Abandon"));

  const struct {
    const char* name;
    Keys keys;
    // The tag without its brackets. One "[" and one "]" are taken out, the first of each wherever
    // they stand, so "][A]]" leaves "A]]".
    const char* stored;
  } cases[] = {
      {"esc leaves it", {'x', kKeyEsc}, "GENERIC"},
      {"a new tag", {kKeyAltD, 'x', 'y', 'z', kKeyEnter}, "XYZ"},
      {"brackets typed are dropped", {kKeyAltD, '[', 'x', 'y', 'z', ']', kKeyEnter}, "XYZ"},
      {"only the first of each bracket", {kKeyAltD, ']', '[', 'a', ']', ']', kKeyEnter}, "A]]"},
      {"stored by tab, then esc", {'x', kKeyTab, kKeyEsc}, "GENERIC"},
      {"an empty tag", {kKeyAltD, kKeyEnter}, ""},
  };
  for (const auto& c : cases) {
    fresh();
    SetFieldText(CurrentSetup.VirusName, "GENERIC");
    pushKeys(c.keys);
    EXPECT_TRUE(dialogEnds(EditVirusName)) << c.name;
    EXPECT_EQ(FieldText(CurrentSetup.VirusName), c.stored) << c.name;
    EXPECT_EQ(StatusRow(), ShownHint(kSubMenuHint)) << c.name;
  }
}

// A ten-character tag is longer than the eight positions; it is kept whole.
TEST_F(InputDialogs, ALongTagIsNotCut) {
  SetFieldText(CurrentSetup.VirusName, "ABCDEFGHIJ");
  // The x must not change a tag that is already too long for the field, so Enter stores the same
  // ten characters.
  pushKeys({'x', kKeyEnter});
  EXPECT_TRUE(dialogEnds(EditVirusName));
  EXPECT_EQ(FieldText(CurrentSetup.VirusName), "ABCDEFGHIJ");
  EXPECT_EQ(VirusTagEdit, "ABCDEFGHIJ");
}

// ---- help

// F1 never reaches the engine, which would beep at it, and the dialog
// goes on with the field.
TEST_F(InputDialogs, F1ShowsEachDialogsTopicAndReturnsToTheField) {
  const struct {
    const char* name;
    void (*dialog)();
    uint16_t topic;
  } cases[] = {
      {"scan path", EditScanPath, 104},
      {"clean path", EditCleanPath, 114},
      {"external RD file", EditExternalRdFileName, 116},
      {"scan extensions", EditScanExtensions, 26},
      {"clean extensions", EditCleanExtensions, 34},
      {"virus tag", EditVirusName, 86},
  };
  for (const auto& c : cases) {
    fresh();
    // Cleared before the run so that a topic left by the previous case cannot pass for this one.
    HelpTopic = 0;
    pushKeys({kKeyF1, kKeyLeft});
    EXPECT_FALSE(dialogEnds(c.dialog)) << c.name;
    EXPECT_EQ(HelpTopic, c.topic) << c.name;
    EXPECT_EQ(BellCount(), 0) << c.name;
    fresh();
    // The counterpart to the silent F1: a key the field does not know must beep once, which shows
    // that the zero above does not come from a dialog that swallows all function keys.
    PushKey(kKeyF3);
    EXPECT_FALSE(dialogEnds(c.dialog)) << c.name;
    EXPECT_EQ(BellCount(), 1) << c.name << ": other keys still reach the field";
  }
}

}  // namespace
