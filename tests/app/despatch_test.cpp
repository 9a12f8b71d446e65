#include "app/despatch.h"

#include "menu/tree.h"

#include <gtest/gtest.h>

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
#include "setup/state.h"
#include "support/dos_tree.h"

namespace {

using Keys = std::vector<KeyCode>;

// The menus over a work directory C:\TOOLS\ with the default setup, on the
// colours and engine settings start-up gives them.
class Menus : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    WorkDir = "C:\\TOOLS\\";
    ScanProgram = "C:\\BIN\\SCAN.EXE";
    SetDefaultSetup();
    SetDefaultColours(true);
    freshScreen();
    MenuInit();
    PickListInit();
    MenuSettings.BoxStyle = 6;
    MenuSettings.HighlightFg = static_cast<uint8_t>(Colour(SelectFore));
    MenuSettings.HighlightBg = static_cast<uint8_t>(Colour(SelectBack));
    MenuSettings.InactiveFg = static_cast<uint8_t>(Colour(MenuDisabledFore));
  }

  void build() { BuildMenuTree(MainDespatcher, MainKeyHook); }

  // A fresh screen with the desktop's shade, as the menus find it.
  void freshScreen() {
    UseHeadlessScreen();
    FillArea(Rect{1, 2, 80, 24}, 0, 7, 177);
  }

  // Runs the menu bar on the scripted keys and stops where they end.
  void runBar() { EXPECT_THROW(RunMenuBar(), HeadlessKeysExhausted); }

  uint8_t highlight() const { return MakeAttr(Colour(SelectFore), Colour(SelectBack)); }
  uint8_t dimmed() const { return MakeAttr(Colour(MenuDisabledFore), Colour(MenuBack)); }
};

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
    ExitRequested = false;
    for (KeyCode key : c.keys) PushKey(key);
    runBar();
    EXPECT_EQ(CellAt(c.box.Col1, c.box.Row1).Char, 0xDA) << c.name;
    EXPECT_EQ(CellAt(c.box.Col2, c.box.Row2).Char, 0xD9) << c.name;
    EXPECT_EQ(CellAt(c.box.Col2 + 1, c.box.Row2 + 1).Attr, 8) << c.name << ": shadow";
  }
}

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

TEST_F(Menus, ActiveStatesFollowTheFilesAndTheMode) {
  build();
  EXPECT_FALSE(MenuPickAt(DesktopTopic, 2)->Active) << "no *.DTP in the work directory";
  EXPECT_TRUE(MenuPickAt(ScanTopic, 1)->Active);
  EXPECT_FALSE(MenuPickAt(ScanTopic, 2)->Active) << "no NETSCAN.EXE";
  EXPECT_FALSE(MenuPickAt(ScanTopic, 8)->Active) << "overlays off";
  EXPECT_FALSE(MenuPickAt(ScanOptionsTopic, 12)->Active) << "no ZORVALIN.DAT";
  EXPECT_FALSE(MenuPickAt(AvRdTopic, 10)->Active);
  EXPECT_TRUE(MenuPickAt(ScanTargetTopic, 3)->Active) << "drives are the default target";
  EXPECT_FALSE(MenuPickAt(ScanTargetTopic, 2)->Active);

  makeFile("c/Tools/my.dtp");
  makeFile("c/Tools/ZORVALIN.DAT");
  NoWriteMode = true;
  ScanReportExists = true;
  build();
  EXPECT_TRUE(MenuPickAt(DesktopTopic, 2)->Active);
  EXPECT_TRUE(MenuPickAt(ScanOptionsTopic, 12)->Active);
  for (auto [topic, pick] : {std::pair{&DesktopTopic, 1}, {&ScanOptionsTopic, 10}, {&MiscTopic, 2}, {&MiscTopic, 3}})
    EXPECT_FALSE(MenuPickAt(*topic, static_cast<uint16_t>(pick))->Active) << MenuPickAt(*topic, pick)->Text;
}

TEST_F(Menus, LoadSetupIsDrawnDimmed) {
  build();
  runBar();
  EXPECT_EQ(RowChars(4, 3, 13), "Load Setup ");
  EXPECT_EQ(CellAt(3, 4).Attr, dimmed());
  EXPECT_EQ(CellAt(2, 3).Attr, highlight()) << "the bar on Save Setup";
}

TEST_F(Menus, StrayLanguagesAreCorrectedWhenBuilt) {
  CurrentSetup.ScanLanguage = 7;
  CurrentSetup.CleanLanguage = 3;
  build();
  EXPECT_EQ(CurrentSetup.ScanLanguage, 0);
  EXPECT_EQ(CurrentSetup.CleanLanguage, 0);
  EXPECT_EQ(MenuPickAt(ScanOutputTopic, 1)->Text, "~Message Language:  English");
  EXPECT_EQ(MenuPickAt(CleanOutputTopic, 1)->Code, 88);
}

TEST_F(Menus, ItemTextsOfTheDefaults) {
  build();
  EXPECT_EQ(MenuPickAt(ScanOptionsTopic, 2)->Text, "~Memory scan type:    Himem");
  EXPECT_EQ(MenuPickAt(CleanOptionsTopic, 5)->Text, "~Virus name        [GENERIC]");
  EXPECT_EQ(MenuPickAt(ScanTargetTopic, 1)->Text, "~Scan:  Selected drives");
  EXPECT_EQ(MenuPickAt(AvRdTopic, 7)->Code, 93);
  for (uint16_t n = 1; n <= ScanOptionsTopic.Count; ++n) {
    if (n == 11) continue;  // the separator
    EXPECT_EQ(MenuPickAt(ScanOptionsTopic, n)->Text.size(), 27u) << n;
  }
}

void despatch(uint16_t pickCode, uint8_t& action) {
  uint16_t copy = pickCode;
  action = 0;
  MainDespatcher(copy, action);
}

TEST_F(Menus, OverlayToggleTwiceRestoresEverything) {
  build();
  uint8_t action = 0;
  despatch(64, action);
  EXPECT_EQ(action, ActRedrawPick);
  EXPECT_EQ(MenuPickAt(ScanOptionsTopic, 4)->Text, "Scan ~overlay files      On");
  EXPECT_TRUE(MenuPickAt(ScanTopic, 8)->Active);
  despatch(64, action);
  EXPECT_EQ(CurrentSetup.ScanOverlays, 0);
  EXPECT_EQ(MenuPickAt(ScanOptionsTopic, 4)->Text, "Scan ~overlay files     Off");
  EXPECT_FALSE(MenuPickAt(ScanTopic, 8)->Active);
  EXPECT_EQ(MenuPickAt(ScanTopic, 8)->Code, 26);
}

TEST_F(Menus, ScanTargetThreeTimesFromDrivesGivesPath) {
  build();
  uint8_t action = 0;
  for (int i = 0; i < 3; ++i) despatch(101, action);
  EXPECT_EQ(action, ActRedrawAll);
  EXPECT_EQ(CurrentSetup.ScanTarget, kTargetPath);
  EXPECT_EQ(MenuPickAt(ScanTargetTopic, 1)->Text, "~Scan:    Selected path");
  EXPECT_TRUE(MenuPickAt(ScanTargetTopic, 2)->Active);
  EXPECT_FALSE(MenuPickAt(ScanTargetTopic, 3)->Active);
}

TEST_F(Menus, DespatcherCyclesEveryOptionPick) {
  build();
  const struct {
    uint16_t code;
    MenuTopic* topic;
    uint16_t pick;
    const char* want;
    uint8_t action;
  } cases[] = {
      {62, &ScanOptionsTopic, 2, "~Memory scan type:     None", ActRedrawPick},
      {63, &ScanOptionsTopic, 3, "~Check codes             AV", ActRedrawPick},
      {69, &ScanOptionsTopic, 9, "Scan s~ubdirectories    Off", ActRedrawAll},
      {76, &ScanOutputTopic, 1, "~Message Language:   French", ActRedrawPick},
      {82, &CleanOptionsTopic, 2, "Clean ~overlay's          On", ActRedrawPick},
      {88, &CleanOutputTopic, 1, "~Message Language:   French", ActRedrawPick},
      {96, &AvRdTopic, 9, "~Uses ext. RD file     On", ActRedrawAll},
      {111, &CleanTargetTopic, 1, "~Clean:    Selected path", ActRedrawAll},
  };
  for (const auto& c : cases) {
    uint8_t action = 0;
    despatch(c.code, action);
    EXPECT_EQ(MenuPickAt(*c.topic, c.pick)->Text, c.want) << c.code;
    EXPECT_EQ(action, c.action) << c.code;
  }
  EXPECT_TRUE(MenuPickAt(CleanTopic, 5)->Active) << "clean overlays now on";
  EXPECT_TRUE(MenuPickAt(AvRdTopic, 10)->Active);
  EXPECT_TRUE(MenuPickAt(CleanTargetTopic, 2)->Active);
}

// Each pick that opens a dialog edits its option through it.
TEST_F(Menus, DialogPicksEditTheirOptions) {
  build();
  const Keys newPath{kKeyAltD, 'd', ':', '\\', 'x', kKeyEnter};
  const Keys newExtension{kKeyAltD, 'e', 'x', 'e', kKeyEsc};
  const struct {
    uint16_t code;
    Keys keys;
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
  EXPECT_EQ(MenuPickAt(CleanOptionsTopic, 5)->Text, "~Virus name            [XYZ]");
}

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
    EXPECT_EQ(MenuPickAt(CleanOptionsTopic, 5)->Text, c.want) << c.name;
  }
}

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
  for (int i = 0; i < 4; ++i) PushKey(kKeyRight);
  runBar();
  EXPECT_EQ(CurrentMenu, 1) << "right on Misc opens Desktop";
}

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
  EXPECT_EQ(CellAt(63, 8).Char, 177) << "the submenu is gone";
  EXPECT_EQ(RowChars(25, 1, 10), " F1 - Help") << "the top-level hint again";
}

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
  shown.resize(80, ' ');
  return shown;
}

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
const Step kOpenOptions{'o'};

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
    EXPECT_EQ(CellAt(63, 8).Char, 177) << c.name << ": no submenu left open";
    EXPECT_EQ(RowChars(25, 1, 80), shownHint(kMainMenuHint)) << c.name;
  }
}

TEST_F(Menus, AClickOffTheBarNamesChangesNothing) {
  build();
  for (int col : {10, 11, 19, 38, 60}) {
    freshScreen();
    PushKey(kKeyEnd);
    PushClick(col, 1);
    runBar();
    EXPECT_EQ(CurrentMenu, 1) << col;
    EXPECT_EQ(CellAt(2, 8).Attr, highlight()) << col << ": the bar still on Quit";
  }
}

TEST_F(Menus, AClickOnAPickRunsThatPick) {
  build();
  PushClick(5, 8);  // Quit, while the bar is on Save Setup
  RunMenuBar();     // returns: the run ended
  EXPECT_TRUE(ExitRequested);
}

TEST_F(Menus, TheRightButtonOnADropDownIsEscThere) {
  build();
  PushKey(kKeyDown);  // past the dimmed Load Setup to Shell to DOS
  PushClick(40, 20, kKeyMouseRightButton);
  runBar();
  EXPECT_EQ(CellAt(2, 6).Attr, highlight()) << "the menu was not opened afresh";
}

}  // namespace
