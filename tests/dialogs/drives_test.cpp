/*
 * Checks the row above the status line, where the scan and clean drive lists name the folder
 * behind the highlighted drive. The fixture maps four drives to folders and fills the screen with
 * one byte, so a cell the dialog wrote can be told from one it left alone. Keys are queued before
 * a dialog is called; without a closing key it ends in HeadlessKeysExhausted and its drawing stays
 * on the screen to be read.
 */
#include "dialogs/drives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/reset.h"
#include "dialogs/help.h"
#include "dos/drives.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/screen_reading.h"
#include "support/temp_dir.h"

namespace {

constexpr uint8_t kFill = 177;
constexpr int kFolderRow = 24;
const std::string kDriveHint = " F1 - Help  \x18,\x19 - Move  Space - Toggle  Enter - Accept  Esc - Abandon";

// Drives A: to D:, C: on a long folder and D: on one whose name holds an
// escape byte.
class DriveFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    UseHeadlessScreen(25);
    SetDefaultColours(true);
    SetDefaultSetup();
    PickListInit();
    MenuInit();
    HelpInit();
    CopyColoursToEngines();
    FillArea({1, 1, 80, 25}, 2, 1, kFill);
    std::filesystem::create_directories(longFolder());
    std::filesystem::create_directories(tree_ / "red\x1b[31m");
    std::string problem;
    ASSERT_TRUE(LoadDriveMap("Zorvalink",
                             "A:FD=/media;B:FD=/media;C=" + longFolder() + ";D=" + (tree_ / "red\x1b[31m"), problem))
        << problem;
    const std::vector<std::string> entries = {"A: (FD)", "B: (FD)", "C: (HD)", "D: (HD)"};
    for (size_t i = 0; i < entries.size(); ++i) DriveList[i] = entries[i];
    DriveCount = static_cast<int>(entries.size());
  }
  void TearDown() override { ResetShell(); }

  // The 60 x's and the 15 characters of " C: stands for " already exceed both list widths, so this
  // folder is cut on the screen wherever the temporary directory lies.
  std::string longFolder() const { return tree_ / (std::string(60, 'x') + "/end"); }

  TempDir tree_;
};

std::string padded(std::string text, int width) {
  // Besides padding, resize cuts text that is too long, so a long temporary path shortens the
  // expected row just as the screen does.
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

TEST_F(DriveFolders, TheHighlightedDrivesFolderIsNamedAboveTheStatusLine) {
  const struct {
    const char* name;
    void (*dialog)();
    int width;  // up to the column before the list's frame, less one
  } dialogs[] = {{"scan", PickScanDrives, 56}, {"clean", PickCleanDrives, 64}};
  for (const auto& d : dialogs) {
    const struct {
      const char* name;
      std::vector<KeyCode> keys;
      std::string shown;
    } cases[] = {
        {"the first drive", {}, " A: stands for /media"},
        {"after a move", {kKeyDown, kKeyDown}, (" C: stands for " + longFolder()).substr(0, d.width)},
        {"no control byte reaches the screen", {kKeyEnd}, " D: stands for " + tree_.path() + "/red?[31m"},
    };
    for (const auto& c : cases) {
      // The previous case left its dialog by an exception, so the whole fixture is set up again to
      // clear the list, the screen and the key queue.
      SetUp();
      for (KeyCode key : c.keys) PushKey(key);
      EXPECT_THROW(d.dialog(), HeadlessKeysExhausted) << d.name << ", " << c.name;
      EXPECT_EQ(RowChars(kFolderRow, 1, d.width), padded(c.shown, d.width)) << d.name << ", " << c.name;
      EXPECT_EQ(CellAt(1, kFolderRow).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack))) << d.name << ", " << c.name;
      // The scan text fills columns 1 to 56, so column 57 must still hold the filler; for clean it
      // is column 65.
      EXPECT_EQ(CellAt(d.width + 1, kFolderRow).Char, kFill) << d.name << ", " << c.name << ": nothing beyond";
      EXPECT_EQ(RowChars(25, 1, static_cast<int>(kDriveHint.size())), kDriveHint) << d.name << ", " << c.name;
    }
  }
}

TEST_F(DriveFolders, TheRowIsPutBackWhenTheListCloses) {
  PushKey(kKeyDown);
  PushKey(kKeyEsc);
  PickScanDrives();
  EXPECT_EQ(RowChars(kFolderRow, 1, 80), std::string(80, static_cast<char>(kFill)));
  // PickListSettings outlives the dialog, so a hook left set would still be there when the next
  // list opens.
  EXPECT_EQ(PickListSettings.CurrentHook, nullptr);
}

}  // namespace
