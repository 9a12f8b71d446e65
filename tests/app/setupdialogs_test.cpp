/*
 * Drives the Load Setup and Save Setup dialogs through the menu despatcher and checks the files,
 * the current setup and the menu picks that result. Keys are queued before a dialog is called,
 * since it reads them from the headless keyboard and runs to its end inside the call. The first
 * fixture prepares the directory tree, the default setup and the menus, and the second adds the
 * saving pick and the file checks. CurrentSetup and DefaultSetupName are shared globals: a load
 * replaces both, while a save leaves the name as it was.
 */
#include "app/setupdialogs.h"

#include <gtest/gtest.h>

#include "app/despatch.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "setup/setupfile.h"
#include "setup/state.h"
#include "support/dos_tree.h"

#include <filesystem>

namespace {

// Setup files in the work directory C:\TOOLS\, the menus built over the
// default setup.
class LoadSetup : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    UseHeadlessScreen();
    WorkDir = "C:\\TOOLS\\";
    DefaultSetupName = "SETUP";
    MenuInit();
    PickListInit();
    SetDefaultSetup();
    BuildMenuTree(MainDespatcher, MainKeyHook);
  }

  // A setup file holding the default setup changed by `change`.
  void saveSetup(const char* name, void (*change)(SetupRecord&)) {
    // WriteSetupFile is given just a path and writes CurrentSetup, so the global is borrowed for
    // the write and put back afterwards.
    const SetupRecord current = CurrentSetup;
    SetDefaultSetup();
    change(CurrentSetup);
    WriteSetupFile(std::string("C:\\TOOLS\\") + name);
    CurrentSetup = current;
  }

  // The Load Setup pick through the despatcher, as the menu selects it.
  void pickLoadSetup() {
    // 12 is the code of the Load Setup pick. Despatchers take both arguments by reference, so they
    // have to be variables.
    uint16_t code = 12;
    uint8_t action = 0;
    MainDespatcher(code, action);
  }

  std::string listRow(int index) const { return RowChars(4 + index, 23, 34); }
};

// The files of 200 and 400 bytes are not the size of a setup record, so they must stay off the
// list. ScanDataFiles is 1 in ZORVALIN alone, which tells the two real setups apart after the
// load.
TEST_F(LoadSetup, ListsWholeSetupsInNameOrder) {
  saveSetup("ZORVALIN.DTP", [](SetupRecord& r) { r.ScanDataFiles = 1; });
  saveSetup("MY.DTP", [](SetupRecord&) {});
  makeFile("c/Tools/OLD.DTP", std::string(200, 'x'));
  makeFile("c/Tools/LONG.DTP", std::string(400, 'x'));
  PushKey(kKeyEsc);
  pickLoadSetup();
  EXPECT_EQ(DefaultSetupName, "SETUP") << "Esc loads nothing";
  // Two names, MY before ZORVALIN: a third Down stays on the last.
  for (KeyCode key : {kKeyDown, kKeyDown, kKeyDown, kKeyEnter}) PushKey(key);
  pickLoadSetup();
  EXPECT_EQ(DefaultSetupName, "ZORVALIN");
  EXPECT_EQ(CurrentSetup.ScanDataFiles, 1);
}

TEST_F(LoadSetup, APickedSetupReplacesTheCurrentOneAndTheMenusFollow) {
  saveSetup("MY.DTP", [](SetupRecord& r) {
    r.ScanTarget = kTargetPath;
    r.ScanDataFiles = 1;
    r.AutorunClean = 1;
  });
  // The default must differ from the file, or the later check of ScanTarget would prove nothing.
  ASSERT_EQ(CurrentSetup.ScanTarget, kTargetDrives);
  PushKey(kKeyEnter);
  pickLoadSetup();
  EXPECT_EQ(DefaultSetupName, "MY") << "the next save offers the loaded name";
  EXPECT_EQ(CurrentSetup.ScanTarget, kTargetPath);
  EXPECT_EQ(CurrentSetup.AutorunClean, 1);
  EXPECT_EQ(PickWithCode(101)->Text, "~Scan:    Selected path");
  EXPECT_TRUE(PickWithCode(102)->Active) << "Path to scan";
  EXPECT_FALSE(PickWithCode(103)->Active) << "Drives to scan";
  EXPECT_NE(PickWithCode(61)->Text.find(" On"), std::string::npos) << "Scan Data files";
}

// The file itself holds AutorunClean 1, so the 0 at the end comes from loading it in no-write
// mode.
TEST_F(LoadSetup, NoWriteModeSwitchesAutoCleanOff) {
  saveSetup("MY.DTP", [](SetupRecord& r) { r.AutorunClean = 1; });
  NoWriteMode = true;
  PushKey(kKeyEnter);
  pickLoadSetup();
  EXPECT_EQ(CurrentSetup.AutorunClean, 0);
}

TEST_F(LoadSetup, WithoutSetupFilesItSaysSo) {
  makeFile("c/Tools/OLD.DTP", std::string(200, 'x'));
  PushKey(kKeyEsc);  // closes the message before its time runs out
  LoadSetupDialog();
  // An empty queue shows that a message was up and took the Esc.
  EXPECT_EQ(PendingKeys(), 0);
  EXPECT_EQ(DefaultSetupName, "SETUP");
}

}  // namespace

namespace {

class SaveSetup : public LoadSetup {
 protected:
  void pickSaveSetup() {
    uint16_t code = 11;
    uint8_t action = 0;
    MainDespatcher(code, action);
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(host(relative)); }
  // Setup files anywhere in the tree, the directories included.
  int filesWritten() const {
    int count = 0;
    // The walk yields directories too; they add 0, so the count is of files at any depth.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      count += entry.is_regular_file() ? 1 : 0;
    return count;
  }
};

TEST_F(SaveSetup, TheOfferedNameIsSavedAndOfferedAgain) {
  EXPECT_FALSE(PickWithCode(12)->Active) << "nothing to load yet";
  PushKey(kKeyEnter);
  pickSaveSetup();
  EXPECT_EQ(std::filesystem::file_size(host("c/Tools/SETUP.DTP")), kSetupRecordSize);
  EXPECT_TRUE(PickWithCode(12)->Active) << "Load Setup follows the save";
  PushKey(kKeyEsc);
  pickSaveSetup();
  EXPECT_EQ(DefaultSetupName, "SETUP") << "a save does not change the offered name";
}

TEST_F(SaveSetup, TypedLettersBecomeCapitals) {
  // Alt+D empties the field, which opens with the offered name in it, so the typed name stands
  // alone.
  PushKey(kKeyAltD);
  PushText("my");
  PushKey(kKeyEnter);
  pickSaveSetup();
  EXPECT_TRUE(exists("c/Tools/MY.DTP"));
}

TEST_F(SaveSetup, EscWritesNothing) {
  PushText("X");
  PushKey(kKeyEsc);
  pickSaveSetup();
  EXPECT_EQ(filesWritten(), 0);
}

TEST_F(SaveSetup, ANameNoFileCanHoldWritesNothing) {
  // The names try a parent directory, a separator, an extension of their own, a space, a drive and
  // a wildcard. A new headless screen for each keeps a key left over from one name from being read
  // for the next.
  for (const char* typed : {"..\\X", "A/B", "A.B", "A B", "C:X", "*"}) {
    UseHeadlessScreen();
    PushKey(kKeyAltD);
    PushText(typed);
    PushKey(kKeyEnter);
    PushKey(kKeyEsc);  // closes the message
    pickSaveSetup();
    EXPECT_EQ(PendingKeys(), 0) << typed << ": the message waited for a key";
    EXPECT_EQ(filesWritten(), 0) << typed;
  }
  PushKey(kKeyAltD);
  PushKey(kKeyEnter);
  PushKey(kKeyEsc);
  pickSaveSetup();
  EXPECT_EQ(PendingKeys(), 0) << "an empty name is refused too";
  EXPECT_EQ(filesWritten(), 0);
}

// «café» is typed as CAF and é (0x82), listed as CAFÉ: the list's name
// finds the file the save wrote, whatever case its national letter has.
TEST_F(SaveSetup, ANameWithANationalLetterIsLoadedAgain) {
  PushKey(kKeyAltD);
  PushText("caf\x82");
  PushKey(kKeyEnter);
  pickSaveSetup();
  ASSERT_EQ(filesWritten(), 1);
  // The saved file holds the default 0, so a 1 here makes the load visible.
  CurrentSetup.ScanDataFiles = 1;
  PushKey(kKeyEnter);
  pickLoadSetup();
  EXPECT_EQ(DefaultSetupName, "CAF\x90");
  EXPECT_EQ(CurrentSetup.ScanDataFiles, 0) << "the saved setup came back";
}

TEST_F(SaveSetup, ALoadedNameIsOfferedNext) {
  saveSetup("MY.DTP", [](SetupRecord&) {});
  PushKey(kKeyEnter);
  pickLoadSetup();
  // With the loaded file gone, the one found at the end must come from the save, under the name
  // that the load left as the offer.
  std::filesystem::remove(host("c/Tools/MY.DTP"));
  PushKey(kKeyEnter);
  pickSaveSetup();
  EXPECT_TRUE(exists("c/Tools/MY.DTP"));
}

}  // namespace
