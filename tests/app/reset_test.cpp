/*
 * Checks that a single ResetShell brings the program's global state back to what a new process
 * would hold. A table pairs, for each layer, a step that dirties its globals with a step that
 * checks them. The one test runs the dirtying steps for the whole table, resets once, and then
 * runs the checks, so the layers are reset while all of them are dirty. The steps share nothing
 * but those globals, which is why they take no arguments.
 */
#include "app/reset.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <string>

#include "app/cmdline.h"
#include "dialogs/fields.h"
#include "dialogs/help.h"
#include "dialogs/helphooks.h"
#include "dialogs/inputdialogs.h"
#include "dialogs/virusindex.h"
#include "dos/drives.h"
#include "dos/paths.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"
#include "scanner/window.h"
#include "screen/colours.h"
#include "screen/hangup.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

// A despatcher that does nothing: the menu row needs one to register, so that DespatcherSet has a
// set state to lose.
void noDespatch(uint16_t&, uint8_t&) {}

// Each layer's state dirtied as a run leaves it, and what a fresh program
// holds instead. The checks run before any device is installed again, since
// installing one resets the screen by itself.
struct LayerCase {
  const char* layer;
  void (*dirty)();
  void (*expectFresh)();
};

// An ASSERT that fails in one of these lambdas leaves that lambda alone, not the test: the loop
// goes on with the next row.
const LayerCase kLayers[] = {
    {"screen",
     [] {
       SetDefaultColours(true);
       SetScreenSize(kMaxScreenCols, kMaxScreenRows);
       OpenWindow(Rect{10, 5, 30, 10}, 15, 1, kShadowedSingleFrame);
       WriteAt(1, 1, 15, 4, "dirty");
       // GetKey reads the click, so the last mouse position is no longer 0. The Enter is pushed
       // after that read and stays pending for the reset to drop.
       PushClick(3, 4);
       GetKey();
       PushKey(kKeyEnter);
       NoteHangUp(SIGHUP);
     },
     [] {
       EXPECT_EQ(ScreenRows, kNormalRows);
       EXPECT_EQ(ScreenCols, kScreenCols);
       EXPECT_EQ(CellAt(1, 1).Char, ' ');
       EXPECT_EQ(CellAt(1, 1).Attr, 7);
       EXPECT_EQ(OpenWindowCount(), 0);
       EXPECT_EQ(PendingKeys(), 0);
       EXPECT_EQ(LastMousePosition().Col, 0);
       EXPECT_EQ(ColourTable, (std::array<uint8_t, kColourEntries>{}));
       EXPECT_EQ(HangUpSignal(), 0);
     }},
    {"dos",
     [] {
       std::string problem;
       // Q: is a drive that a fresh map lacks, so a map that outlived the reset would show as Q
       // still mapped.
       ASSERT_TRUE(LoadDriveMap("Zorvalink", "Q=/tmp", problem)) << problem;
       KeepDirectoryListings();
       std::string host;
       DosToHost("Q:\\ANY.TXT", host);
     },
     [] {
       EXPECT_FALSE(MappingOf('Q').Mapped);
       EXPECT_EQ(MappingOf('C').Root, "/");
       EXPECT_EQ(DirectoryListingsRead(), 0);
     }},
    {"setup",
     [] {
       WorkDir = "C:\\TOOLS\\";
       BatchMode = true;
       DriveCount = 3;
       SetDefaultSetup();
     },
     [] {
       EXPECT_EQ(WorkDir, "");
       EXPECT_FALSE(BatchMode);
       EXPECT_EQ(DriveCount, 0);
       EXPECT_EQ(FieldText(CurrentSetup.ScanPath), "");
     }},
    {"menu",
     [] {
       MenuInit();
       MenuSetDespatcher(noDespatch);
       MenuInitTopic(ScanTopic, "Scan", 0, 0);
       MenuAddPick(ScanTopic, "~Now", true, 0, 1, nullptr);
       CurrentMenu = 3;
       PickListSettings.ListX = 58;
       PickSelected[3] = true;
       PickCurrent = 7;
     },
     [] {
       EXPECT_EQ(MenuPicksHeld(), 0u);
       EXPECT_EQ(ScanTopic.Count, 0);
       EXPECT_EQ(ScanTopic.FirstPick, nullptr);
       EXPECT_FALSE(MenuSettings.DespatcherSet);
       // Fresh menus and pick lists stand on entry 1, so a reset that merely zeroed these
       // variables would fail here.
       EXPECT_EQ(CurrentMenu, 1);
       EXPECT_EQ(PickListSettings.ListX, 0);
       EXPECT_FALSE(PickSelected[3]);
       EXPECT_EQ(PickCurrent, 1);
     }},
    {"dialogs",
     [] {
       // Gives the reset tables and fields to take away. The check then tries a field operation in
       // a death test, whose child process alone gets the headless screen, so the checks after it
       // still see the bare reset state.
       Create_Tables(1);
       Create_Fields(1);
       HelpColours.TextFg = 9;
       HelpTopic = 86;
       VirusTagEdit = "[STONED]";
       VirusIndexCount = 12;
     },
     [] {
       EXPECT_EQ(HelpColours.TextFg, HelpColoursRecord{}.TextFg);
       EXPECT_EQ(HelpTopic, 0);
       EXPECT_EQ(VirusTagEdit, "");
       EXPECT_EQ(VirusIndexCount, 0u);
       // Without tables any field operation ends the program with error 14.
       EXPECT_EXIT(
           {
             UseHeadlessScreen();
             PushKey(kKeyEnter);
             Set_Finish_Key(kKeyEnter);
           },
           ::testing::ExitedWithCode(kFieldEngineExitCode), "Error 14");
     }},
    {"scanner",
     [] {
       ASSERT_TRUE(OpenOutputWindow(3, 5, 78, 21, 0x1F));
       PutWindowText("\xE2\x94");  // a sequence cut off, waiting for its last byte
     },
     [] {
       // Flushing would write out bytes still held back for the unfinished character, so blank
       // cells after it mean that they were dropped.
       FlushWindowText();
       EXPECT_EQ(CellAt(1, 1).Char, ' ') << "nothing was left pending";
       EXPECT_EQ(CellAt(3, 5).Char, ' ');
     }},
    {"app", [] { ProgramArguments = {"/X", "/S"}; }, [] { EXPECT_TRUE(ProgramArguments.empty()); }},
};

TEST(ResetShell, OneResetRestoresEveryLayer) {
  // Starts from a known state, whatever earlier tests in the same process left in the globals.
  ResetShell();
  UseHeadlessScreen();
  for (const LayerCase& c : kLayers) {
    SCOPED_TRACE(c.layer);
    c.dirty();
  }
  ResetShell();
  for (const LayerCase& c : kLayers) {
    SCOPED_TRACE(c.layer);
    c.expectFresh();
  }
  ResetShell();
}

}  // namespace
