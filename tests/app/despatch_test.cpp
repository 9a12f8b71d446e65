/*
 * Drives the menu tree, its despatcher and the menu bar with scripted keys and clicks, and checks
 * the picks' states and texts, the setup they change and the cells drawn. A test prepares the
 * globals, calls build(), then either sends a pick code straight to MainDespatcher or runs the bar
 * on queued keys until they run out. PickStates adds scripts that act as the scanner and the
 * remover, to follow the picks through a scan, a clean and a load. Screen checks count columns and
 * rows from 1.
 */
#include "app/despatch.h"

#include "menu/tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/helphooks.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/status.h"
#include "screen/video.h"
#include "setup/labels.h"
#include "setup/setup.h"
#include "setup/setupfile.h"
#include "setup/state.h"
#include "support/dos_tree.h"
#include "support/screen_reading.h"
#include "support/national_letters.h"

namespace {

using Keys = std::vector<KeyCode>;

// The menus over a work directory C:\TOOLS\ with the default setup, on the
// colours and engine settings start-up gives them.
class Menus : public DosTree {
 protected:
  // The base tree comes first, then the globals the menus read. The MenuSettings fields are
  // assigned after MenuInit, so nothing it sets can replace them. The tree itself is not built
  // here, because tests change the state beforehand.
  void SetUp() override {
    DosTree::SetUp();
    WorkDir = "C:\\TOOLS\\";
    // A name is enough to make the Scan pick active; the file need not exist until the pick is
    // run. NetScanProgram is left alone, so its pick shows the inactive case.
    ScanProgram = "C:\\BIN\\SCAN.EXE";
    SetDefaultSetup();
    SetDefaultColours(true);
    freshScreen();
    MenuInit();
    PickListInit();
    MenuSettings.Box.BoxStyle = 6;
    MenuSettings.Box.HighlightFg = static_cast<uint8_t>(Colour(SelectFore));
    MenuSettings.Box.HighlightBg = static_cast<uint8_t>(Colour(SelectBack));
    MenuSettings.InactiveFg = static_cast<uint8_t>(Colour(MenuDisabledFore));
  }

  // Active states and texts are worked out from the globals at this moment, so a test that changes
  // files or flags directly must build again.
  void build() { BuildMenuTree(MainDespatcher, MainKeyHook); }

  // A fresh screen with the desktop's shade, as the menus find it.
  void freshScreen() {
    // Character 177 fills the desktop, so finding it in a cell later proves that no box covers
    // that cell.
    UseHeadlessScreen();
    FillArea(Rect{1, 2, 80, 24}, 0, 7, 177);
  }

  // Runs the menu bar on the scripted keys and stops where they end.
  void runBar() { EXPECT_THROW(RunMenuBar(), HeadlessKeysExhausted); }

  // Built from the same colours SetUp gives the menu engine, so the tests hold no attribute
  // numbers of their own for the bar.
  uint8_t highlight() const { return MakeAttr(Colour(SelectFore), Colour(SelectBack)); }
  uint8_t dimmed() const { return MakeAttr(Colour(MenuDisabledFore), Colour(MenuBack)); }
};

// A Rect holds left column, top row, right column and bottom row. 0xDA and 0xD9 are the PC's top
// left and bottom right line corners, and the shadow is looked for one cell right of and below the
// last corner. Left from Desktop wraps to Misc.
TEST_F(Menus, DropDownBoxesLandWhereTheBarSays) {
  build();
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    Rect box;
  } cases[] = {
      {"desktop", {}, {1, 2, 22, 9}},
      {"scan", {kKeyRight}, {12, 2, 35, 12}},
      {"clean", {kKeyRight, kKeyRight}, {20, 2, 44, 9}},
      {"misc", {kKeyLeft}, {29, 2, 51, 10}},
      {"scan options", {kKeyRight, 'o'}, {34, 8, 63, 23}},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    // Cleared for each case, so that a request to leave from one run cannot end the next.
    ExitRequested = false;
    for (KeyCode key : c.keys) PushKey(key);
    runBar();
    EXPECT_EQ(CellAt(c.box.Col1, c.box.Row1).Char, 0xDA) << c.name;
    EXPECT_EQ(CellAt(c.box.Col2, c.box.Row2).Char, 0xD9) << c.name;
    EXPECT_EQ(CellAt(c.box.Col2 + 1, c.box.Row2 + 1).Attr, 8) << c.name << ": shadow";
  }
}

// RowChars takes a row, a first and a last column. The names begin at column 2, which puts the S
// of Scan at 2 + 7 + 4 = 13; the highlight runs from the blank before it, 12, to 18 and is over at
// 19.
TEST_F(Menus, MenuBarHighlightsTheOpenEntry) {
  build();
  PushKey(kKeyRight);
  runBar();
  EXPECT_EQ(RowChars(1, 2, 33), "Desktop    Scan    Clean    Misc");
  EXPECT_EQ(CellAt(12, 1).Attr, MakeAttr(Colour(MenuHotFore), Colour(SelectBack)));
  EXPECT_EQ(CellAt(18, 1).Attr, MakeAttr(Colour(MenuHotFore), Colour(SelectBack)));
  EXPECT_EQ(CellAt(19, 1).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack)));
  EXPECT_EQ(CellAt(1, 1).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack)));
}

// The despatcher gets a copy of the code, so constants can be passed and the caller's value stays
// as it was. The action is zeroed first, so whatever it holds afterwards was set by this call.
void despatch(uint16_t pickCode, uint8_t& action) {
  uint16_t copy = pickCode;
  action = 0;
  MainDespatcher(copy, action);
}

// The result is dereferenced at once, so the code must be one the built tree holds.
const MenuPick& pickWithCode(uint16_t code) { return *PickWithCode(code); }

// Builds twice, with files and flags changed in between. The second build shows that no-write mode
// outweighs the rest: pick 42 stays inactive although a scan report exists.
TEST_F(Menus, ActiveStatesFollowTheFilesAndTheMode) {
  build();
  EXPECT_FALSE(pickWithCode(12).Active) << "no *.DTP in the work directory";
  EXPECT_TRUE(pickWithCode(21).Active);
  EXPECT_FALSE(pickWithCode(22).Active) << "no NETSCAN.EXE";
  EXPECT_FALSE(pickWithCode(26).Active) << "overlays off";
  EXPECT_FALSE(pickWithCode(71).Active) << "no ZORVALIN.DAT";
  EXPECT_FALSE(pickWithCode(97).Active);
  EXPECT_TRUE(pickWithCode(103).Active) << "drives are the default target";
  EXPECT_FALSE(pickWithCode(102).Active);

  // The lower-case name also shows that setup files are found without regard to case.
  makeFile("c/Tools/my.dtp");
  makeFile("c/Tools/ZORVALIN.DAT");
  NoWriteMode = true;
  ScanReportExists = true;
  build();
  EXPECT_TRUE(pickWithCode(12).Active);
  EXPECT_TRUE(pickWithCode(71).Active);
  for (uint16_t code : {11, 70, 42, 43}) EXPECT_FALSE(pickWithCode(code).Active) << pickWithCode(code).Text;
}

// A scanner and a remover that write their reports, and a setup file that
// turns on what the dimmed picks wait for.
class PickStates : public Menus {
 protected:
  // The options are switched on only to be written into MINE.DTP; statesThrough goes back to the
  // defaults, and loading that file brings them in again.
  void SetUp() override {
    Menus::SetUp();
    DriveList = {"A: (FD)", "B: (FD)", "C: (HD)"};
    DriveCount = 3;
    ScanProgram = "C:\\TOOLS\\SCAN.EXE";
    CleanProgram = "C:\\TOOLS\\CLEAN.EXE";
    program("SCAN.EXE", "printf 'scanned\\r\\n' > VIRUSCAN.RPT");
    program("CLEAN.EXE", "printf 'cleaned\\r\\n' > VIRCLEAN.RPT");
    CurrentSetup.ScanOverlays = 1;
    CurrentSetup.CleanOverlays = 1;
    CurrentSetup.UseExternalRdFile = 1;
    CurrentSetup.ScanTarget = kTargetPath;
    CurrentSetup.CleanTarget = kTargetDrives;
    WriteSetupFile("C:\\TOOLS\\MINE.DTP");
  }

  // Writes a shell script under the program's DOS name. It changes to the work directory first, so
  // that its report lands where the shell looks for it, and it needs the execute permission to run
  // at all.
  void program(const std::string& name, const std::string& body) {
    const std::string path = host("c/Tools/" + name);
    std::ofstream(path) << "#!/bin/sh\ncd '" << host("c/Tools") << "'\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms(0755));
  }

  // Each pick's states, "1" for active, after start, after a scan, after a
  // clean and after the setup file is loaded.
  std::map<uint16_t, std::string> statesThrough(bool noWrite) {
    // The function runs twice in one test, so the reports, setup and flags of the first run are
    // cleared to give both the same start.
    for (const char* report : {"c/Tools/VIRUSCAN.RPT", "c/Tools/VIRCLEAN.RPT"}) std::filesystem::remove(host(report));
    SetDefaultSetup();
    ScanReportExists = CleanReportExists = false;
    NoWriteMode = noWrite;
    build();
    std::map<uint16_t, std::string> states;
    // Each call adds one character for each pick, so four calls leave a string such as "0111".
    const auto note = [&states] {
      for (MenuTopic* topic : kTopics)
        for (const MenuPick* pick = topic->FirstPick; pick; pick = pick->Next)
          if (pick->Code != 0) states[pick->Code] += pick->Active ? '1' : '0';
    };
    note();
    // Scan, clean and load in that order, on one tree: it is not built again, so the despatcher
    // itself must bring the states up to date.
    for (uint16_t code : {21, 31, 12}) {
      freshScreen();
      PushKey(kKeyEnter);  // " Press any Key ", or the one setup in the list
      uint8_t action = 0;
      despatch(code, action);
      // The queued key must be used up here, or it would answer the next command in its place.
      EXPECT_EQ(PendingKeys(), 0) << code;
      note();
    }
    return states;
  }

  // A topic missing from this list would keep its picks out of the result, and the size check
  // against the table would notice.
  static constexpr MenuTopic* kTopics[] = {&DesktopTopic,      &ScanTopic,        &CleanTopic,      &MiscTopic,
                                           &AvRdTopic,         &ScanOptionsTopic, &ScanOutputTopic, &ScanTargetTopic,
                                           &CleanOptionsTopic, &CleanOutputTopic, &CleanTargetTopic};
};

// After start, after a scan, after a clean, after a load; "1" is active.
const struct {
  // Read a string from left to right. Pick 42 is "0111" because the scan writes its report before
  // the second note, and 43 is "0011" because the clean comes one step later. Picks 102 and 103
  // swap at the last character, when the loaded setup changes the scan target from drives to a
  // path.
  uint16_t code;
  const char* normal;
  const char* noWrite;
} kPickStates[] = {
    {11, "1111", "0000"},  // Save Setup
    {12, "1111", "1111"},  // Load Setup: a setup file is there
    {13, "1111", "1111"},  {14, "1111", "1111"},
    {21, "1111", "1111"},  // Scan: found
    {22, "0000", "0000"},  // NetScan: not found
    {23, "1111", "1111"},  {24, "1111", "1111"}, {25, "1111", "1111"},
    {26, "0001", "0001"},  // scan overlay extensions: on in the loaded setup
    {27, "1111", "1111"},
    {31, "1111", "1111"},  // Clean: found
    {32, "1111", "1111"},  {33, "1111", "1111"},
    {34, "0001", "0001"},  // clean overlay extensions
    {35, "1111", "1111"},
    {41, "0000", "0000"},  // no virus list
    {42, "0111", "0000"},  // the scan report
    {43, "0011", "0000"},  // the clean report
    {44, "0000", "0000"},  // no VSUM.EXE
    {45, "1111", "1111"},
    {61, "1111", "1111"},  {62, "1111", "1111"}, {63, "1111", "1111"}, {64, "1111", "1111"},
    {65, "1111", "1111"},  {66, "1111", "1111"}, {67, "1111", "1111"}, {68, "1111", "1111"},
    {69, "1111", "1111"},
    {70, "1111", "0000"},  // Autorun Clean
    {71, "0000", "0000"},  // no ZORVALIN.DAT
    {72, "1111", "1111"},  {73, "1111", "1111"},
    {76, "1111", "1111"},  {77, "1111", "1111"}, {78, "1111", "1111"},
    {81, "1111", "1111"},  {82, "1111", "1111"}, {83, "1111", "1111"}, {84, "1111", "1111"},
    {85, "1111", "1111"},  {88, "1111", "1111"},
    {91, "1111", "1111"},  {92, "1111", "1111"}, {93, "1111", "1111"}, {94, "1111", "1111"},
    {95, "1111", "1111"},  {96, "1111", "1111"},
    {97, "0001", "0001"},  // the external RD file name
    {101, "1111", "1111"},
    {102, "0001", "0001"},  // the path to scan
    {103, "1110", "1110"},  // the drives to scan
    {111, "1111", "1111"},
    {112, "0000", "0000"},  // the path to clean
    {113, "0001", "0001"},  // the drives to clean
};

TEST_F(PickStates, EveryPickAfterStartAScanACleanAndALoad) {
  const std::map<uint16_t, std::string> normal = statesThrough(false);
  const std::map<uint16_t, std::string> noWrite = statesThrough(true);
  // Stops the test when the counts differ; with equal counts, the "none" below still names a row
  // whose code has no pick.
  ASSERT_EQ(normal.size(), std::size(kPickStates)) << "a pick without a row here, or a row without a pick";
  for (const auto& c : kPickStates) {
    EXPECT_EQ(normal.count(c.code) ? normal.at(c.code) : "none", c.normal) << c.code;
    EXPECT_EQ(noWrite.count(c.code) ? noWrite.at(c.code) : "none", c.noWrite) << c.code << " in no-write mode";
  }
}

// With no setup file in the work directory Load Setup is inactive. The box begins on row 2, so
// Save Setup stands on row 3 and Load Setup on row 4.
TEST_F(Menus, LoadSetupIsDrawnDimmed) {
  build();
  runBar();
  EXPECT_EQ(RowChars(4, 3, 13), "Load Setup ");
  EXPECT_EQ(CellAt(3, 4).Attr, dimmed());
  EXPECT_EQ(CellAt(2, 3).Attr, highlight()) << "the bar on Save Setup";
}

// Both values are put back to 0 in CurrentSetup itself and not just in the text shown.
TEST_F(Menus, StrayLanguagesAreCorrectedWhenBuilt) {
  CurrentSetup.ScanLanguage = 7;
  CurrentSetup.CleanLanguage = 3;
  build();
  EXPECT_EQ(CurrentSetup.ScanLanguage, 0);
  EXPECT_EQ(CurrentSetup.CleanLanguage, 0);
  EXPECT_EQ(pickWithCode(76).Text, "~Message Language:  English");
  EXPECT_EQ(MenuPickAt(CleanOutputTopic, 1)->Code, 88);
}

// Values are set flush right by padding: "~Memory scan type:" takes 18 characters, so "Himem" gets
// 4 blanks before it to reach 27, the "~" included. Every scan option has that width except the
// separator, whose text is "-". Positions in a topic count from 1.
TEST_F(Menus, ItemTextsOfTheDefaults) {
  build();
  EXPECT_EQ(pickWithCode(62).Text, "~Memory scan type:    Himem");
  EXPECT_EQ(pickWithCode(85).Text, "~Virus name        [GENERIC]");
  EXPECT_EQ(pickWithCode(101).Text, "~Scan:  Selected drives");
  EXPECT_EQ(MenuPickAt(AvRdTopic, 7)->Code, 93) << "after 94 and 95";
  EXPECT_EQ(MenuPickAt(ScanOptionsTopic, 11)->Text, "-");
  for (uint16_t n = 1; n <= ScanOptionsTopic.Count; ++n) {
    if (n == 11) continue;  // the separator
    EXPECT_EQ(MenuPickAt(ScanOptionsTopic, n)->Text.size(), 27u) << n;
  }
}

// Pick 26, the overlay extensions, follows the switch of pick 64 both ways. It changes state
// without leaving position 8 of the Scan menu.
TEST_F(Menus, OverlayToggleTwiceRestoresEverything) {
  build();
  uint8_t action = 0;
  despatch(64, action);
  EXPECT_EQ(action, ActRedrawPick);
  EXPECT_EQ(pickWithCode(64).Text, "Scan ~overlay files      On");
  EXPECT_TRUE(pickWithCode(26).Active);
  despatch(64, action);
  EXPECT_EQ(CurrentSetup.ScanOverlays, 0);
  EXPECT_EQ(pickWithCode(64).Text, "Scan ~overlay files     Off");
  EXPECT_FALSE(pickWithCode(26).Active);
  EXPECT_EQ(MenuPickAt(ScanTopic, 8)->Code, 26) << "in its place";
}

// The third step from drives lands on the path. The whole menu is redrawn because picks 102 and
// 103 change their states along with the text of 101.
TEST_F(Menus, ScanTargetThreeTimesFromDrivesGivesPath) {
  build();
  uint8_t action = 0;
  for (int i = 0; i < 3; ++i) despatch(101, action);
  EXPECT_EQ(action, ActRedrawAll);
  EXPECT_EQ(CurrentSetup.ScanTarget, kTargetPath);
  EXPECT_EQ(pickWithCode(101).Text, "~Scan:    Selected path");
  EXPECT_TRUE(pickWithCode(102).Active);
  EXPECT_FALSE(pickWithCode(103).Active);
}

// One step from the default for each pick. The action tells the menu how much to draw again: the
// pick alone, or everything.
TEST_F(Menus, DespatcherCyclesEveryOptionPick) {
  build();
  const struct {
    uint16_t code;
    const char* want;
    uint8_t action;
  } cases[] = {
      {62, "~Memory scan type:     None", ActRedrawPick},
      {63, "~Check codes             AV", ActRedrawPick},
      {69, "Scan s~ubdirectories    Off", ActRedrawAll},
      {76, "~Message Language:   French", ActRedrawPick},
      {82, "Clean ~overlay's          On", ActRedrawPick},
      {88, "~Message Language:   French", ActRedrawPick},
      {96, "~Uses ext. RD file     On", ActRedrawAll},
      {111, "~Clean:    Selected path", ActRedrawAll},
  };
  for (const auto& c : cases) {
    uint8_t action = 0;
    despatch(c.code, action);
    EXPECT_EQ(pickWithCode(c.code).Text, c.want) << c.code;
    EXPECT_EQ(action, c.action) << c.code;
  }
  // These picks depend on options changed in the loop (82, 96 and 111) and must have become active
  // without a new build.
  EXPECT_TRUE(pickWithCode(34).Active) << "clean overlays now on";
  EXPECT_TRUE(pickWithCode(97).Active);
  EXPECT_TRUE(pickWithCode(112).Active);
}

// Each pick that opens a dialog edits its option through it.
TEST_F(Menus, DialogPicksEditTheirOptions) {
  build();
  // The new path is typed in small letters and must be stored in capitals.
  const Keys newPath{kKeyAltD, 'd', ':', '\\', 'x', kKeyEnter};
  // Extensions are stored three letters each with nothing between them: "EXEOVROV1" is EXE, OVR
  // and OV1, with only the first one typed here. The edit holds although Esc closes the dialog.
  const Keys newExtension{kKeyAltD, 'e', 'x', 'e', kKeyEsc};
  const struct {
    uint16_t code;
    Keys keys;
    // A function and not a stored value, because the option must be read after the dialog has
    // changed it.
    std::string_view (*option)();
    const char* want;
  } cases[] = {
      {102, newPath, [] { return FieldText(CurrentSetup.ScanPath); }, "D:\\X"},
      {112, newPath, [] { return FieldText(CurrentSetup.CleanPath); }, "D:\\X"},
      {97, newPath, [] { return FieldText(CurrentSetup.ExternalRdFileName); }, "D:\\X"},
      {26, newExtension, [] { return FieldText(CurrentSetup.ScanExtensions); }, "EXEOVROV1"},
      {34, newExtension, [] { return FieldText(CurrentSetup.CleanExtensions); }, "EXEOVROV1"},
      {85, {kKeyAltD, 'x', 'y', 'z', kKeyEnter}, [] { return FieldText(CurrentSetup.VirusName); }, "XYZ"},
  };
  for (const auto& c : cases) {
    freshScreen();
    for (KeyCode key : c.keys) PushKey(key);
    uint8_t action = 0;
    despatch(c.code, action);
    EXPECT_EQ(c.option(), c.want) << c.code;
    EXPECT_EQ(PendingKeys(), 0) << c.code << ": the dialog took every key";
  }
  EXPECT_EQ(pickWithCode(85).Text, "~Virus name            [XYZ]");
}

// The setup carries over from row to row, so the abandoned edit has to come first: it expects
// GENERIC still in place. Brackets typed into the name are dropped, so the pick shows one pair,
// and the padding keeps the text at 28 characters.
TEST_F(Menus, TheVirusNamePickIsRewrittenAfterTheDialog) {
  build();
  const struct {
    const char* name;
    Keys keys;
    const char* want;
  } cases[] = {
      {"abandoned", {'q', kKeyEsc}, "~Virus name        [GENERIC]"},
      {"brackets typed", {kKeyAltD, '[', 'a', ']', kKeyEnter}, "~Virus name              [A]"},
  };
  for (const auto& c : cases) {
    freshScreen();
    for (KeyCode key : c.keys) PushKey(key);
    uint8_t action = 0;
    despatch(85, action);
    EXPECT_EQ(action, ActRedrawPick) << c.name;
    EXPECT_EQ(pickWithCode(85).Text, c.want) << c.name;
  }
}

// Quit both raises ExitRequested and asks the menu to close its level. Code 999 belongs to no pick
// and must leave the action at 0.
TEST_F(Menus, QuitEndsTheMenus) {
  build();
  uint8_t action = 0;
  despatch(14, action);
  EXPECT_TRUE(ExitRequested);
  EXPECT_EQ(action, ActCloseLevel);
  despatch(999, action = 0);
  EXPECT_EQ(action, 0) << "an unknown code does nothing";
}

TEST_F(Menus, LeftAndRightWrapRoundTheBar) {
  build();
  PushKey(kKeyLeft);
  runBar();
  EXPECT_EQ(CurrentMenu, 4) << "left on Desktop opens Misc";
  UseHeadlessScreen();
  // Each run of the bar starts on Desktop, so four steps go to 2, 3, 4 and back to 1.
  for (int i = 0; i < 4; ++i) PushKey(kKeyRight);
  runBar();
  EXPECT_EQ(CurrentMenu, 1) << "right on Misc opens Desktop";
}

// The first run shows Esc ignored on a drop-down menu: the keys run out with its box still drawn.
// The second opens the scan options and leaves them with Left.
TEST_F(Menus, EscOnADropDownDoesNothingAndLeftClosesASubmenu) {
  build();
  PushKey(kKeyEsc);
  runBar();
  EXPECT_EQ(CellAt(1, 2).Char, 0xDA) << "the Desktop menu is still open";
  freshScreen();
  PushKey(kKeyRight);
  PushText("o");
  PushKey(kKeyLeft);
  runBar();
  EXPECT_EQ(CurrentMenu, 2) << "left in a submenu only closed it";
  // Column 63 on row 8 is inside the options box but to the right of the Scan menu, which ends at
  // column 35, so the shade returns there only when the submenu is closed.
  EXPECT_EQ(CellAt(63, 8).Char, 177) << "the submenu is gone";
  EXPECT_EQ(RowChars(25, 1, 10), " F1 - Help") << "the top-level hint again";
}

// The submenu closes with ExitRequested set, yet the Scan menu goes on reading and runs out of
// keys.
TEST_F(Menus, AltXInASubmenuClosesOnlyTheSubmenu) {
  build();
  PushKey(kKeyRight);
  PushText("o");
  PushKey(kKeyAltX);
  runBar();
  EXPECT_TRUE(ExitRequested);
  EXPECT_EQ(CellAt(12, 2).Char, 0xDA) << "the Scan menu stays open";
  EXPECT_EQ(CellAt(63, 8).Char, 177);

  UseHeadlessScreen();
  // Without this the flag left by the first half would pass the last check by itself.
  ExitRequested = false;
  PushKey(kKeyAltX);
  RunMenuBar();  // returns: Alt-X on a drop-down menu ends at once
  EXPECT_TRUE(ExitRequested);
}

TEST_F(Menus, StatusLineFollowsTheLevel) {
  build();
  PushKey(kKeyRight);
  PushText("o");
  PushKey(kKeyDown);
  runBar();
  EXPECT_NE(RowChars(25, 1, 80).find("Esc - Last menu"), std::string::npos);
}

// Opens the submenu with Enter where the test above uses the hot letter; both ways in must change
// the status line.
TEST_F(Menus, EnterOnASubmenuPickShowsTheSubmenuHint) {
  build();
  PushKey(kKeyRight);
  for (int i = 0; i < 3; ++i) PushKey(kKeyDown);  // to "Set Options"
  PushKey(kKeyEnter);
  runBar();
  EXPECT_NE(RowChars(25, 1, 80).find("Esc - Last menu"), std::string::npos);
}

// The hint as the status line shows it: no "~", blanks to column 80.
std::string shownHint(const char* hint) {
  std::string shown;
  for (const char* ch = hint; *ch; ++ch)
    if (*ch != '~') shown.push_back(*ch);
  // Also cuts a hint longer than the 80 columns, as resize works both ways.
  shown.resize(80, ' ');
  return shown;
}

// Columns count from 1, so a col of 0 marks a plain key; {kKeyMouseLeftButton, 15, 8} is a click
// at column 15 on row 8.
struct Step {
  KeyCode key;
  int col = 0;  // a mouse key's cell
  int row = 0;
};

void push(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.col != 0) PushClick(step.col, step.row, step.key);
    else PushKey(step.key);
  }
}

// The Scan menu spans columns 12-35 with "Set Options" on row 8; its
// options open on columns 34-63, rows 8-23.
const Step kToScan{kKeyRight};
// The letter belongs to a pick of the Scan menu, so it has to follow kToScan.
const Step kOpenOptions{'o'};

// Compares the full status row after each way in or out, so remains of a longer hint would show.
// The right click at column 70, row 3 lies outside both boxes.
TEST_F(Menus, StatusHintFollowsEveryWayInAndOutOfASubmenu) {
  build();
  const struct {
    const char* name;
    std::vector<Step> steps;
    const char* hint;
  } cases[] = {
      {"a drop-down menu", {kToScan}, kMainMenuHint},
      {"Enter opens", {kToScan, {kKeyDown}, {kKeyEnter}}, kSubMenuHint},
      {"a hot letter opens", {kToScan, kOpenOptions}, kSubMenuHint},
      {"a left click opens", {kToScan, {kKeyMouseLeftButton, 15, 8}}, kSubMenuHint},
      {"Esc closes", {kToScan, kOpenOptions, {kKeyEsc}}, kMainMenuHint},
      {"the right button closes", {kToScan, kOpenOptions, {kKeyMouseRightButton, 70, 3}}, kMainMenuHint},
      {"Alt-X closes", {kToScan, kOpenOptions, {kKeyAltX}}, kMainMenuHint},
      {"Left closes", {kToScan, kOpenOptions, {kKeyLeft}}, kMainMenuHint},
      {"an option changed stays", {kToScan, kOpenOptions, {kKeyEnter}}, kSubMenuHint},
  };
  for (const auto& c : cases) {
    freshScreen();
    ExitRequested = false;
    push(c.steps);
    runBar();
    EXPECT_EQ(RowChars(25, 1, 80), shownHint(c.hint)) << c.name;
  }
}

// Misc begins at column 30, and the blank at 29 already counts as part of it. Clean fills columns
// 21 to 25, and a click at 27 still opens it.
TEST_F(Menus, AClickOnABarNameOpensThatMenuAndRunsNoPick) {
  build();
  const struct {
    const char* name;
    std::vector<Step> steps;
    int menu;
    Rect box;
  } cases[] = {
      // End puts the bar on Quit, which must not run.
      {"Misc from Desktop", {{kKeyEnd}, {kKeyMouseLeftButton, 30, 1}}, 4, {29, 2, 51, 10}},
      {"the blank before a name", {{kKeyEnd}, {kKeyMouseLeftButton, 29, 1}}, 4, {29, 2, 51, 10}},
      {"Desktop from a submenu", {kToScan, kOpenOptions, {kKeyMouseLeftButton, 5, 1}}, 1, {1, 2, 22, 9}},
      {"Clean from Scan", {kToScan, {kKeyMouseLeftButton, 27, 1}}, 3, {20, 2, 44, 9}},
  };
  for (const auto& c : cases) {
    freshScreen();
    ExitRequested = false;
    push(c.steps);
    runBar();
    EXPECT_FALSE(ExitRequested) << c.name;
    EXPECT_EQ(CurrentMenu, c.menu) << c.name;
    EXPECT_EQ(CellAt(c.box.Col1, c.box.Row1).Char, 0xDA) << c.name;
    EXPECT_EQ(CellAt(c.box.Col2, c.box.Row2).Char, 0xD9) << c.name;
    // The row that starts in the scan options must take their box away before Desktop opens.
    EXPECT_EQ(CellAt(63, 8).Char, 177) << c.name << ": no submenu left open";
    EXPECT_EQ(RowChars(25, 1, 80), shownHint(kMainMenuHint)) << c.name;
  }
}

// Column 19 is the gap between the entries of Scan and Clean, 10 and 11 lie between Desktop and
// Scan, and 38 and 60 are to the right of Misc.
TEST_F(Menus, AClickOffTheBarNamesChangesNothing) {
  build();
  for (int col : {10, 11, 19, 38, 60}) {
    freshScreen();
    // Moving the bar to Quit first makes a reopened menu visible, since opening puts the bar back
    // on the top pick.
    PushKey(kKeyEnd);
    PushClick(col, 1);
    runBar();
    EXPECT_EQ(CurrentMenu, 1) << col;
    EXPECT_EQ(CellAt(2, 8).Attr, highlight()) << col << ": the bar still on Quit";
  }
}

// The return is part of the proof: a click that ran nothing would leave the bar reading until the
// keys ran out, and the exception would fail the test.
TEST_F(Menus, AClickOnAPickRunsThatPick) {
  build();
  PushClick(5, 8);  // Quit, while the bar is on Save Setup
  RunMenuBar();     // returns: the run ended
  EXPECT_TRUE(ExitRequested);
}

// One step down goes from row 3 to row 6. If the click had closed and reopened the menu, the bar
// would be back on row 3.
TEST_F(Menus, TheRightButtonOnADropDownIsEscThere) {
  build();
  PushKey(kKeyDown);  // past the dimmed Load Setup to Shell to DOS
  PushClick(40, 20, kKeyMouseRightButton);
  runBar();
  EXPECT_EQ(CellAt(2, 6).Attr, highlight()) << "the menu was not opened afresh";
}

// A national keyboard's letters share their bytes with the PC's codes for
// the mouse and Alt-X; typed on the menus they must do nothing at all.
TEST_F(Menus, NationalLettersAreNeverCommands) {
  // The first run, without the letters, records the screen and menu to expect; the second sends
  // the letters from the same start and must end the same.
  build();
  freshScreen();
  PushKey(kKeyRight);
  runBar();
  const std::string before = ScreenText();
  const int menu = CurrentMenu;
  freshScreen();
  PushKey(kKeyRight);
  for (KeyCode letter : kNationalLetters) PushKey(letter);
  runBar();
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(CurrentMenu, menu);
  EXPECT_FALSE(ExitRequested);
}

// The status line says where a save went, until the next key.
TEST_F(Menus, ASaveIsConfirmedOnTheStatusLine) {
  // This is the name the save dialog offers, which the second Enter accepts.
  DefaultSetupName = "SETUP";
  build();
  PushKey(kKeyEnter);  // Save Setup
  PushKey(kKeyEnter);  // the name offered
  runBar();
  EXPECT_EQ(StatusRow(), ShownHint(" Setup saved as C:\\TOOLS\\SETUP.DTP"));
  EXPECT_TRUE(std::filesystem::exists(host("c/Tools/SETUP.DTP")));
  // The second run continues on the same screen, so the hint can return only by replacing the
  // message.
  PushKey(kKeyDown);
  runBar();
  EXPECT_EQ(StatusRow(), ShownHint(kMainMenuHint)) << "the hint is back after a key";
}

}  // namespace
