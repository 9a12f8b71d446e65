/*
 * Tests the shell from start to exit code: the desktop and its resizes, the virus-list index, the
 * outcome lines, fatal endings and the search along PATH. Tests of the whole shell queue keys and
 * resizes first and then call RunMainSequence, which takes them in turn and either returns an exit
 * code or throws once no key is left; screen cells or files are inspected afterwards. Others set
 * globals by hand and call one stage directly, such as DrawDesktop, PrintOutcome or ShutDown.
 * Because that state is global, the fixture has to reset it before each test.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cmdline.h"
#include "app/reset.h"
#include "dos/find.h"
#include "dos/paths.h"
#include "dos/pathsearch.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "screen/services.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/setupfile.h"
#include "setup/state.h"
#include "support/file_text.h"
#include "support/scoped_environment.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a directory of its own, on a fresh headless screen.
class StartUp : public ::testing::Test {
 protected:
  // The directory is made and entered first, so files named relative to it land there. ResetShell
  // must come before the default setup and colours, because it clears both.
  void SetUp() override {
    // Short, so the DOS paths of programs here stay within their 79 characters.
    static int serial = 0;
    // The process number keeps test processes running side by side apart, and the static counter
    // does so for the tests within one process.
    dir_ = fs::temp_directory_path() / ("zl" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    // The shell's own files go to the program directory that ZORVALIN names.
    setenv("ZORVALIN", dir_.c_str(), 1);
    ResetShell();
    SetDefaultSetup();
    SetDefaultColours(true);
    UseHeadlessScreen();
  }
  // Leaves the directory before deleting it, so that the next test does not start from a working
  // directory that is gone.
  void TearDown() override {
    unsetenv("ZORVALIN");
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  fs::path dir_, old_;
};

// Columns and rows count from 1. The title box runs from column 15, row 9 to column 65, row 17
// when the offset is 0, as it is on 25 rows; other heights add the offset to its rows.
TEST_F(StartUp, DesktopOnTwentyFiveRows) {
  DrawDesktop();
  EXPECT_EQ(WindowRowOffset, 0);
  EXPECT_EQ(CellAt(15, 9).Char, 0xDA);
  EXPECT_EQ(CellAt(65, 17).Char, 0xD9);
  EXPECT_EQ(RowChars(10, 16, 64), "         Zorvalink 1.40 English version          ");
  EXPECT_EQ(CellAt(20, 10).Attr, MakeAttr(Colour(DesktopFore), Colour(DesktopBack)));
  EXPECT_EQ(CellAt(1, 2).Char, 177);
  EXPECT_EQ(CellAt(80, 24).Char, 177);
  EXPECT_EQ(CellAt(40, 1).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack)));
  EXPECT_EQ(CellAt(40, 25).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack)));
  EXPECT_EQ(Cursor().Row, 26) << "parked below the screen";
  EXPECT_EQ(Cursor().Shape, CursorShape::Hidden);
}

// A quarter of 50 rows is 12 in whole numbers, so the box moves from rows 9 to 17 down to rows 21
// to 29.
TEST_F(StartUp, DesktopOnFiftyRowsSitsInTheMiddle) {
  SetManyLines();
  DrawDesktop();
  EXPECT_EQ(WindowRowOffset, 12);
  EXPECT_EQ(CellAt(15, 21).Char, 0xDA);
  EXPECT_EQ(CellAt(15, 29).Char, 0xC0);
  EXPECT_EQ(CellAt(1, 49).Char, 177);
  EXPECT_EQ(CellAt(1, 50).Char, ' ') << "the status line";
}

// The rows a terminal has, and where the centred boxes land: a quarter of
// the rows as on 43 and 50, never so low that the run window (down to the
// offset + 22, with its shadow) reaches the status line, and mid-screen on
// many rows.
TEST_F(StartUp, CentredBoxesFollowTheRowsTheTerminalHas) {
  // The offsets agree with the larger of rows / 4 and (rows - 25) / 2, held to at most rows - 25.
  // For 30 rows that is 7, cut to 5; for 43 it is 10 rather than 9; for 60 it is 17 rather than
  // 15.
  const struct {
    int rows, offset;
  } cases[] = {{25, 0}, {26, 1}, {30, 5}, {40, 10}, {43, 10}, {50, 12}, {60, 17}, {100, 37}};
  for (const auto& c : cases) {
    SetHeadlessSize(80, c.rows);
    DrawDesktop();
    EXPECT_EQ(WindowRowOffset, c.offset) << c.rows << " rows";
    EXPECT_LT(WindowRowOffset + 23, ScreenRows) << c.rows << " rows";
    EXPECT_EQ(CellAt(15, WindowRowOffset + 9).Char, 0xDA) << c.rows << " rows";
    EXPECT_EQ(CellAt(40, ScreenRows).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack))) << c.rows << " rows";
  }
}

TEST_F(StartUp, DesktopFillsAWideTerminal) {
  SetHeadlessSize(120, 40);
  DrawDesktop();
  const uint8_t bar = MakeAttr(Colour(MenuFore), Colour(MenuBack));
  EXPECT_EQ(CellAt(120, 1).Attr, bar);
  EXPECT_EQ(CellAt(120, 2).Char, 177);
  EXPECT_EQ(CellAt(120, 39).Char, 177);
  EXPECT_EQ(CellAt(120, 40).Attr, bar) << "the status line is the last row";
  EXPECT_EQ(CellAt(1, 39).Char, 177);
  // 40 rows give an offset of 10, so the corners on rows 9 and 17 are expected on 19 and 27, while
  // columns 15 and 65 ignore the extra width.
  EXPECT_EQ(CellAt(15, 19).Char, 0xDA) << "the title box keeps its columns, centred on 40 rows";
  EXPECT_EQ(CellAt(65, 27).Char, 0xD9);
  EXPECT_EQ(Cursor().Row, 41) << "parked below the screen";
}

// The whole shell on a headless terminal: started with /X, run on the keys
// given, and looked at where they run out.
void runShellUntilKeysEnd() {
  ProgramArguments = {"/X"};
  ::testing::internal::CaptureStdout();
  // The exception is the expected end: the shell asked for a key and the queue was empty. The
  // screen stays as it stood, so callers can look at menus that are still open.
  EXPECT_THROW(RunMainSequence(), HeadlessKeysExhausted);
  ::testing::internal::GetCapturedStdout();
}

// The Scan menu with its options open, the cursor bar on the second pick.
void openScanOptions() {
  // Right goes from the first menu, Desktop, to Scan; the letter opens its options; Down takes the
  // bar from the first of them to the second.
  PushKey(kKeyRight);
  PushKey('o');
  PushKey(kKeyDown);
}

// Boxes at their columns, the desktop, bar and status line at the size.
void expectDesktopWithScanOptions(const char* name) {
  const uint8_t bar = MakeAttr(Colour(MenuFore), Colour(MenuBack));
  // The size and the offset are read from the globals, so the same checks serve different
  // terminals. The title box moves with the offset, but the menu boxes hang from the bar and are
  // checked at fixed places.
  const int offset = WindowRowOffset;
  EXPECT_EQ(CellAt(ScreenCols, 1).Attr, bar) << name;
  EXPECT_EQ(CellAt(12, 1).Attr, MakeAttr(Colour(MenuHotFore), Colour(SelectBack))) << name << ": Scan is open";
  EXPECT_EQ(RowChars(1, 2, 33), "Desktop    Scan    Clean    Misc") << name;
  EXPECT_EQ(CellAt(ScreenCols, 2).Char, 177) << name;
  EXPECT_EQ(CellAt(ScreenCols, ScreenRows - 1).Char, 177) << name;
  EXPECT_EQ(CellAt(ScreenCols, ScreenRows).Attr, bar) << name;
  EXPECT_EQ(RowChars(ScreenRows, 1, 12), " F1 - Help  ") << name;
  EXPECT_EQ(CellAt(15, offset + 17).Char, 0xC0) << name << ": the title box";
  EXPECT_EQ(CellAt(66, offset + 9).Char, 177) << name;
  EXPECT_EQ(CellAt(12, 2).Char, 0xDA) << name << ": the Scan menu";
  EXPECT_EQ(CellAt(12, 12).Char, 0xC0) << name;
  // The options box spans column 34, row 8 to column 63, row 23; its shadow falls one column and
  // one row further on.
  EXPECT_EQ(CellAt(34, 8).Char, 0xDA) << name << ": its options";
  EXPECT_EQ(CellAt(63, 23).Char, 0xD9) << name;
  EXPECT_EQ(CellAt(64, 24).Attr, 8) << name << ": the shadow";
  EXPECT_EQ(CellAt(36, 10).Attr, MakeAttr(Colour(SelectFore), Colour(SelectBack))) << name << ": the second pick";
}

TEST_F(StartUp, MenusOpenAtTheirColumnsOnAWideTerminal) {
  SetHeadlessSize(120, 40);
  openScanOptions();
  runShellUntilKeysEnd();
  // Asserted before the cells, because those checks take their positions from the current size and
  // would pass on a screen that never grew.
  ASSERT_EQ(ScreenCols, 120);
  ASSERT_EQ(ScreenRows, 40);
  expectDesktopWithScanOptions("120 x 40");
}

// A resize while a menu is open draws the desktop anew at the new size and
// the open boxes over it, each where it was, with its cursor bar.
TEST_F(StartUp, AResizeRedrawsTheDesktopAndTheOpenMenus) {
  // The sizes are applied in order and the last is the one the screen must match. Growing and then
  // shrinking ends at the starting size, where remains of the larger picture would show.
  const struct {
    const char* name;
    int startCols, startRows;
    std::vector<std::pair<int, int>> sizes;
  } cases[] = {
      {"grown", 80, 25, {{120, 40}}},
      {"shrunk", 120, 40, {{80, 25}}},
      {"grown and shrunk again", 80, 25, {{120, 40}, {80, 25}}},
      {"rows only", 80, 25, {{80, 43}}},
  };
  for (const auto& c : cases) {
    // The fixture prepares one run, so each case repeats its reset and defaults; otherwise the
    // menus left open by the case before would carry over.
    ResetShell();
    SetDefaultSetup();
    SetDefaultColours(true);
    UseHeadlessScreen();
    SetHeadlessSize(c.startCols, c.startRows);
    openScanOptions();
    // Queued behind the menu keys, so the resizes arrive while both boxes are open.
    for (const auto& [cols, rows] : c.sizes) PushResize(cols, rows);
    runShellUntilKeysEnd();
    ASSERT_EQ(ScreenCols, c.sizes.back().first) << c.name;
    ASSERT_EQ(ScreenRows, c.sizes.back().second) << c.name;
    expectDesktopWithScanOptions(c.name);
  }
}

// A box closed after the resize gives back the new desktop, not what it
// covered before.
TEST_F(StartUp, MenusClosedAfterAResizeUncoverTheNewDesktop) {
  // This run starts at 80 x 25. The Esc comes after the resize and closes the options box alone,
  // so the cells under it have to be filled from the desktop at its new size.
  openScanOptions();
  PushResize(120, 40);
  PushKey(kKeyEsc);
  runShellUntilKeysEnd();
  // Row 8 held the top edge of the options box and column 64 its shadow. Column 40, row 21 was
  // inside that box as well, and now lies in the title box on rows 19 to 27.
  EXPECT_EQ(CellAt(50, 8).Char, 177) << "the options box is gone";
  EXPECT_EQ(CellAt(64, 15).Char, 177);
  EXPECT_EQ(CellAt(40, 21).Char, ' ') << "inside the title box, centred on 40 rows";
  EXPECT_EQ(CellAt(12, 2).Char, 0xDA) << "the Scan menu stays";
}

// A dialog open during the resize is left as it is; the desktop is drawn
// anew once the menus are back.
TEST_F(StartUp, AResizeUnderADialogRedrawsWhenTheMenusAreBack) {
  PushKey(kKeyAltI);
  PushResize(120, 40);
  PushKey(kKeyEnter);
  runShellUntilKeysEnd();
  EXPECT_EQ(CellAt(120, 2).Char, 177);
  EXPECT_EQ(CellAt(120, 40).Attr, MakeAttr(Colour(MenuFore), Colour(MenuBack)));
  EXPECT_EQ(CellAt(71, 5).Char, 177) << "the About box, opened on 25 rows, is closed";
  EXPECT_EQ(CellAt(1, 2).Char, 0xDA) << "the Desktop menu is open";
}

TEST_F(StartUp, AltXEndsNormallyAndSavesTheSetup) {
  PushKey(kKeyAltX);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunMainSequence(), kExitNormal);
  const std::string console = ::testing::internal::GetCapturedStdout();
  // A search with rfind from position 0 can match at the very start alone, so this says that the
  // output begins with the title line.
  EXPECT_EQ(console.rfind("Zorvalink 1.40 English version\n", 0), 0u) << console;
  EXPECT_NE(console.find("\n\n"), std::string::npos) << "the title lines end with an empty line";
  EXPECT_EQ(console.find("virus infections"), std::string::npos) << "no outcome lines outside batch mode";
  EXPECT_EQ(fs::file_size("ZORVALIN.DTP"), kSetupRecordSize);
  EXPECT_TRUE(DeviceReleased());
  EXPECT_EQ(PresentsSinceLastKey(), 0) << "nothing drawn into a screen about to be left";
}

TEST_F(StartUp, AVirusInMemoryEndsTheShellWithZeroAfterSaving) {
  // A shell script plays the scanner: its exit status 1 is taken as a virus in memory. It needs
  // the execute permission given next, or it could not be started.
  std::ofstream("SCAN.EXE") << "#!/bin/sh\nexit 1\n";
  fs::permissions("SCAN.EXE", fs::perms::owner_all);
  PushKey(kKeyEnter);  // closes the memory warning
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunMainSequence(), kExitNormal);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(PendingKeys(), 0);
  EXPECT_EQ(fs::file_size("ZORVALIN.DTP"), kSetupRecordSize);
  EXPECT_TRUE(DeviceReleased());
}

TEST_F(StartUp, NoWriteModeSavesNothing) {
  // The mode is set by hand and ShutDown called alone, so this covers the save at the end and not
  // how the mode is chosen.
  NoWriteMode = true;
  ShutDown();
  EXPECT_FALSE(fs::exists("ZORVALIN.DTP"));
}

// ---- the virus-list index

std::string removableLine(const std::string& tag) {
  // Pads the tag to 23 characters so that the remover's name starts in column 24: [ABC] gets 18
  // spaces. A tag longer than 23 would be cut.
  std::string line = tag;
  line.resize(23, ' ');
  return line + "Clean-Up\r\n";
}

// A failed read is reported but does not stop the test; the caller then gets 0, unless FileDosTime
// stored something else.
uint32_t listStamp() {
  uint32_t stamp = 0;
  EXPECT_TRUE(FileDosTime(HostToDos(fs::absolute("VIRLIST.TXT").string()), stamp));
  return stamp;
}

TEST_F(StartUp, AMissingIndexIsBuiltAndItsStampSaved) {
  // The index is a count followed by the tags, one to a line, with small letters after the first:
  // [ABC] is written as [Abc], while [Xyz] already has that form.
  std::ofstream("VIRLIST.TXT") << removableLine("[ABC]") << removableLine("[Xyz]");
  PushKey(kKeyAltX);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunMainSequence(), kExitNormal);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(FileText("ZORVALIN.VIR"), "2\r\n[Abc]\r\n[Xyz]\r\n");
  EXPECT_FALSE(VirusIndexExists) << "offered from the next start";
  // Read back from disk, because the stamp must reach the file for the next start to compare it
  // with the list.
  SetupRecord saved{};
  ASSERT_EQ(ReadSetupFile(HostToDos(fs::absolute("ZORVALIN.DTP").string()), saved), SetupFileRead::Read);
  EXPECT_EQ(VirusListStampOf(saved), listStamp());
}

TEST_F(StartUp, NoWriteModeBuildsNoIndex) {
  std::ofstream("VIRLIST.TXT") << removableLine("[ABC]");
  // /S turns no-write mode on. The list is there and no index exists, so without the switch this
  // start would build one.
  ProgramArguments = {"/S"};
  PushKey(kKeyAltX);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunMainSequence(), kExitNormal);
  ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("ZORVALIN.VIR"));
}

// Older or newer, any change of the list's time rebuilds the index.
TEST_F(StartUp, AnyOtherListTimeRebuildsTheIndex) {
  std::ofstream("VIRLIST.TXT") << removableLine("[New]");
  const struct {
    const char* name;
    int stampOffset;  // the setup's stamp against the list's time
    const char* index;
  } cases[] = {
      {"list older", +1, "1\r\n[New]\r\n"},
      {"list newer", -1, "1\r\n[New]\r\n"},
      {"list unchanged", 0, "1\r\n[Old]\r\n"},
  };
  DrawDesktop();
  for (const auto& c : cases) {
    // Written again for each case, because a rebuild replaces it. Finding [Old] afterwards means
    // that the index was left alone, [New] that it was rebuilt.
    std::ofstream("ZORVALIN.VIR", std::ios::binary) << "1\r\n[Old]\r\n";
    // An offset of -1 turns into the largest uint32_t, and the unsigned sum wraps around to the
    // list's stamp less one.
    SetVirusListStamp(CurrentSetup, listStamp() + static_cast<uint32_t>(c.stampOffset));
    CheckVirusListStamp();
    EXPECT_EQ(FileText("ZORVALIN.VIR"), c.index) << c.name;
    // Rebuilt or not, the setup ends with the list's own stamp, so a further check would find the
    // two equal.
    EXPECT_EQ(VirusListStampOf(CurrentSetup), listStamp()) << c.name;
  }
}

TEST_F(StartUp, PrintOutcomeGivesTheDosScreenBack) {
  // The prompt plays the text that was on screen before the start. The assertion after DrawDesktop
  // proves that it was covered, so finding it again is the work of PrintOutcome.
  WriteAt(1, 3, 7, 0, "C:\\>");
  DrawDesktop();
  ASSERT_EQ(CellAt(1, 3).Char, 177);
  PrintOutcome();
  EXPECT_EQ(RowChars(3, 1, 4), "C:\\>");
  EXPECT_EQ(Cursor().Shape, CursorShape::Underline);
}

// One ending of a batch run: `found`, `removed` and `incomplete` are what the scan left in the
// globals, the rest is what must come of them. An empty `incomplete` means that the scan finished.
struct OutcomeCase {
  const char* name;
  bool found, removed;
  const char* incomplete;
  const char* lines;
  int bells;
  int exitCode;
};

// Where endings combine, viruses left outrank an incomplete scan in the exit code, and an
// incomplete scan outranks viruses removed. The bell goes by another rule: found and removed stays
// silent even if the scan broke off, and viruses left together with a broken-off scan ring once,
// not twice.
const OutcomeCase kOutcomes[] = {
    {"nothing found", false, false, "", "\xE2\x96\xA0 Zorvalink did not find any virus infections.\n", 0,
     kExitNormal},
    {"found and removed", true, true, "",
     "\xE2\x96\xA0 Zorvalink detected one or more virus infections,\n  and was probably able to remove them.\n", 0,
     kExitVirusesRemoved},
    {"found, not removed", true, false, "",
     "\xE2\x96\xA0 Zorvalink detected one or more virus infections,\n  but was unable to remove them.\n", 1,
     kExitVirusesLeft},
    {"did not complete", false, false, "SCAN.EXE was ended by signal 9 before it finished.",
     "\xE2\x96\xA0 The scan did not complete: SCAN.EXE was ended by signal 9 before it finished.\n", 1,
     kExitScanIncomplete},
    {"found, removed, but did not complete", true, true, "SCAN.EXE ended with exit status 2: see its report.",
     "\xE2\x96\xA0 Zorvalink detected one or more virus infections,\n  and was probably able to remove them.\n"
     "\xE2\x96\xA0 The scan did not complete: SCAN.EXE ended with exit status 2: see its report.\n",
     0, kExitScanIncomplete},
    {"found, left, and did not complete", true, false, "SCAN.EXE ended with exit status 2: see its report.",
     "\xE2\x96\xA0 Zorvalink detected one or more virus infections,\n  but was unable to remove them.\n"
     "\xE2\x96\xA0 The scan did not complete: SCAN.EXE ended with exit status 2: see its report.\n",
     1, kExitVirusesLeft},
};

TEST_F(StartUp, BatchOutcomeLinesAndExitCodes) {
  for (const OutcomeCase& c : kOutcomes) {
    // The expected bells are those of one case, for example 1, then 1, then 0 in the middle of the
    // table, so the count has to begin anew with each screen.
    UseHeadlessScreen();
    BatchMode = true;
    VirusFound = c.found;
    VirusesRemoved = c.removed;
    ScanIncomplete = c.incomplete;
    ::testing::internal::CaptureStdout();
    PrintOutcome();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.lines) << c.name;
    EXPECT_EQ(BellCount(), c.bells) << c.name;
    EXPECT_EQ(OutcomeExitCode(), c.exitCode) << c.name;
    // The findings are unchanged here, so the 0 comes from the mode alone.
    BatchMode = false;
    EXPECT_EQ(OutcomeExitCode(), kExitNormal) << c.name << ": interactive runs end with 0";
  }
}

TEST_F(StartUp, TheScannersWarningsStandBesideTheOutcome) {
  BatchMode = true;
  // Warnings follow the outcome line in their stored order, and the line break inside the first is
  // printed as it stands.
  ScanWarnings = {"WARNING: Only test signatures\n  finds test files.", "WARNING: old"};
  ::testing::internal::CaptureStdout();
  PrintOutcome();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\xE2\x96\xA0 Zorvalink did not find any virus infections.\n"
            "\xE2\x96\xA0 WARNING: Only test signatures\n  finds test files.\n"
            "\xE2\x96\xA0 WARNING: old\n");
}

TEST_F(StartUp, FatalErrorBoxWaitsForAKey) {
  DrawDesktop();
  // With no key queued, the wait for one ends in the exception instead of ending the process,
  // which leaves the box on the screen for the checks.
  EXPECT_THROW(FatalError("Unable to access the setup file"), HeadlessKeysExhausted);
  EXPECT_EQ(CellAt(9, 7).Char, 0xDA);
  EXPECT_EQ(CellAt(71, 15).Char, 0xD9);
  EXPECT_EQ(CellAt(72, 16).Attr, 8) << "drop shadow";
  // The text area is columns 11 to 70, the 60 characters that CentreText is asked to fill.
  EXPECT_EQ(RowChars(9, 11, 70), CentreText("A fatal error has occurred!", 60, ' '));
  EXPECT_EQ(RowChars(11, 11, 70), CentreText("Unable to access the setup file", 60, ' '));
  EXPECT_EQ(RowChars(13, 11, 70), CentreText("Press any key to exit Zorvalink and return to DOS", 60, ' '));
  EXPECT_EQ(CellAt(20, 11).Attr, MakeAttr(Colour(MessageFore), Colour(MessageBack)));
}

TEST_F(StartUp, FatalErrorEndsWith255AndSavesNothing) {
  // Queued before the death test, so the child process starts with the key that closes the box.
  // The child shares the directory, so a setup saved by it would be seen here.
  PushKey(kKeyEnter);
  EXPECT_EXIT(FatalError("Out of memory"), ::testing::ExitedWithCode(kExitFatal), "");
  EXPECT_FALSE(fs::exists("ZORVALIN.DTP"));
}

TEST_F(StartUp, SetupThatCannotBeSavedIsFatal) {
  // There is no such directory, so the save has to fail. If ShutDown returned all the same, the
  // exit(0) behind it would give the wrong status and fail the test.
  WorkDir = "NOSUCHDIR\\";
  PushKey(kKeyEnter);
  EXPECT_EXIT(
      {
        ShutDown();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kExitFatal), "");
}

TEST_F(StartUp, BatchSetupFailureReportsAndEndsWithOne) {
  WorkDir = "C:\\WORK\\";
  BatchSetupName = "WEEKLY.DTP";
  // The expected text is a regular expression: after C++ has read the literal, two backslashes
  // match one in the path, and a backslash before the dot makes it a plain dot. The work directory
  // and the setup name are joined as they stand.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // so the death test sees the console lines
        BatchSetupFailure();
      },
      ::testing::ExitedWithCode(kExitBatchSetupFailure),
      "Unable to access Setup file C:\\\\WORK\\\\WEEKLY\\.DTP\n.* Exiting!");
}

// ---- the outside programs along PATH

// Listings of directories made by one start that ends at once, writing
// nothing. With no outside program anywhere every name is looked for in
// every directory along PATH.
long listingsOfAStart(const std::string& path) {
  ScopedEnvironment pathVariable("PATH", path);
  UseHeadlessScreen();
  ProgramArguments = {"/S", "/X"};
  PushKey(kKeyAltX);
  // The counter runs on from one start to the next, so the share of this start is a difference.
  const long before = DirectoryListingsRead();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunMainSequence(), kExitNormal);
  ::testing::internal::GetCapturedStdout();
  return DirectoryListingsRead() - before;
}

TEST_F(StartUp, EachDirectoryAlongPathIsListedOncePerStart) {
  std::string path;
  for (const char* dir : {"a", "b", "c", "d"}) {
    fs::create_directories(dir_ / dir);
    // No colon goes before the first directory: an empty entry in PATH traditionally means the
    // current directory and would add one more place to search.
    path += (path.empty() ? "" : ":") + (dir_ / dir).string();
  }
  // A start may list directories that are not on PATH too, so the count with one directory is
  // subtracted. Four directories against one leave three; a listing for each program looked for
  // would give a multiple of that.
  const long withOne = listingsOfAStart((dir_ / "a").string());
  EXPECT_EQ(listingsOfAStart(path) - withOne, 3) << "one listing more for each directory more";
}

// The user may put a program in place from the DOS shell long after
// start-up; the shell looks for it again when it runs it.
TEST_F(StartUp, AProgramPutAlongPathAfterStartUpIsFound) {
  fs::create_directories(dir_ / "bin");
  // The directory is still empty during this start, so a listing remembered from it would lack the
  // program, and the later search has to read the directory again.
  listingsOfAStart((dir_ / "bin").string());
  EXPECT_TRUE(VsumProgram.empty());
  std::ofstream(dir_ / "bin/vsum.exe") << "x";
  ScopedEnvironment path("PATH", (dir_ / "bin").string());
  // The search uses the DOS name in capitals while the file on disk has small letters, and the
  // answer is a DOS path, hence the conversion of the expected one.
  EXPECT_EQ(FindOnPath("VSUM.EXE"), HostToDos((dir_ / "bin/vsum.exe").string()));
}

}  // namespace
