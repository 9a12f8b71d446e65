/*
 * Drives whole scanner and remover runs, from the menu pick or run function to the window, warning
 * box, report files, flags and menu state they leave. Small shell scripts play the programs, and
 * their exit codes and written files decide which path is taken. Keys must be queued before a run,
 * because a wait with no key left throws HeadlessKeysExhausted. Tests use that throw on purpose to
 * stop with a box still on the screen. After a throw, a new headless screen is set up before the
 * next run.
 */
#include "scanner/runs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/cmdline.h"
#include "app/despatch.h"
#include "app/startup.h"
#include "menu/engine.h"
#include "menu/picklist.h"
#include "menu/tree.h"
#include "scanner/autoclean.h"
#include "scanner/avfunctions.h"
#include "scanner/contact.h"
#include "scanner/memcheck.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "support/file_text.h"
#include "support/scanner_setup.h"

namespace {

// Fake scanner and remover scripts in C:\TOOLS, the work directory.
class Runs : public ScannerSetup {
 protected:
  void SetUp() override {
    ScannerSetup::SetUp();
    SetDefaultColours(true);
    MenuInit();
    PickListInit();
    BuildMenuTree(MainDespatcher, MainKeyHook);
    // The program paths are set directly, so no test depends on a search for them at start-up.
    ScanProgram = "C:\\TOOLS\\SCAN.EXE";
    NetScanProgram = "C:\\TOOLS\\NETSCAN.EXE";
    CleanProgram = "C:\\TOOLS\\CLEAN.EXE";
  }

  void program(const std::string& name, const std::string& body) {
    const std::string path = host("c/Tools/" + name);
    // The script changes to the tools directory first, so the relative names in a body mean files
    // there whatever directory the caller is in.
    std::ofstream(path) << "#!/bin/sh\ncd '" << host("c/Tools") << "'\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }
  // A scanner that writes the given report and ends with the given code.
  void scanner(const std::string& report, int code, const std::string& name = "SCAN.EXE") {
    std::ofstream(host("c/Tools/report.txt"), std::ios::binary) << report;
    // The report is copied from a file written in binary, which spares it any shell quoting.
    // Arguments are appended, so scanargs.txt holds one line for each run and also shows how often
    // the scanner ran.
    program(name, "echo \"$@\" >> scanargs.txt; cp report.txt VIRUSCAN.RPT; printf 'scanning\\r\\n'; exit " +
                      std::to_string(code));
  }
  std::string file(const std::string& relative) const { return FileText(host(relative)); }
  // A pick selected in the menus: the despatcher runs it and brings the
  // menus in line afterwards.
  static void select(uint16_t code) {
    uint8_t action = 0;
    MainDespatcher(code, action);
  }
  static bool pickActive(uint16_t code) { return PickWithCode(code)->Active; }
  bool screenHas(std::string_view text) const { return ScreenText().find(text) != std::string::npos; }
};

// A virus is given by a file line and a later line with its name in brackets. This text must yield
// the pairs C:\GAMES\X.COM with Xyz and C:\B.EXE with Abc.
const char* const kTwoViruses =
    "Scanning C:\r\n  C:\\GAMES\\X.COM\r\n  Found virus Xyz [Xyz]\r\n  C:\\B.EXE\r\n  Found [Abc] in file\r\n";

TEST_F(Runs, OnlyExitCodeOneWarns) {
  for (int code : {0, 2}) {
    scanner("clean\r\n", code);
    PushKey(kKeyEnter);  // " Press any Key "
    select(21);
    EXPECT_FALSE(VirusFound) << code;
    // The single key was used and no second wait came, for that would have thrown; so no warning
    // box was shown.
    EXPECT_EQ(PendingKeys(), 0) << code;
    EXPECT_TRUE(ScanReportExists);
    EXPECT_TRUE(pickActive(42));
  }
}

TEST_F(Runs, TheScanBoxStaysOnF1AndClosesOnEnter) {
  scanner(kTwoViruses, 1);
  // F1 must not close the box: the key is taken, the box waits again, and the empty queue throws
  // while the box can still be seen.
  PushKey(kKeyF1);
  EXPECT_THROW(RunScan(), HeadlessKeysExhausted);
  EXPECT_TRUE(screenHas("A virus was found by Scan!"));
  EXPECT_TRUE(screenHas("If you feel insecure, please contact"));
  EXPECT_EQ(BellCount(), 1) << "the alarm";

  UseHeadlessScreen();
  PushKey(kKeyF1);
  PushKey('x');        // ends the notice that there is no help file
  PushKey(kKeyEnter);  // closes the box
  PushKey(kKeyEnter);  // " Press any Key "
  RunScan();
  EXPECT_TRUE(VirusFound);
  EXPECT_FALSE(VirusesRemoved) << "nothing tried to remove them";
  EXPECT_NE(file("c/Tools/VIRUSCAN.RPT").find("Scan was run with the following parameters:"), std::string::npos);
  // Two equal lines, because the first run had already started the scanner before its box threw.
  // The command names the parameter file and not the switches themselves.
  EXPECT_EQ(file("c/Tools/scanargs.txt"), "@C:\\TOOLS\\VIRUSCAN.PAR\n@C:\\TOOLS\\VIRUSCAN.PAR\n");
}

TEST_F(Runs, AutoCleanRunsTheRemoverOncePerVirus) {
  scanner(kTwoViruses, 1);
  // The remover writes a report of its own, VIRAUTO.RPT, on each call and overwrites the last one,
  // so each must be added to VIRCLEAN.RPT before the next call.
  program("CLEAN.EXE", "echo \"$@\" >> cleanargs.txt; printf 'cleaned %s\\r\\n' \"$1\" > VIRAUTO.RPT; exit 0");
  // Outside no-write mode the earlier clean report must be gone from the result, not added to.
  std::ofstream(host("c/Tools/VIRCLEAN.RPT")) << "old report\r\n";
  CurrentSetup.AutorunClean = 1;
  PushKey(kKeyEnter);  // the AutoClean box
  PushKey(kKeyEnter);  // " Press any Key "
  select(21);
  EXPECT_EQ(file("c/Tools/cleanargs.txt"),
            "C:\\GAMES\\X.COM [Xyz] /A/REPORT C:\\TOOLS\\VIRAUTO.RPT\nC:\\B.EXE [Abc] /A/REPORT C:\\TOOLS\\VIRAUTO.RPT\n");
  // Each removal's text is followed by an empty line, and the order is that of the scan report.
  EXPECT_EQ(file("c/Tools/VIRCLEAN.RPT"), "cleaned C:\\GAMES\\X.COM\r\n\r\ncleaned C:\\B.EXE\r\n\r\n");
  EXPECT_TRUE(VirusesRemoved);
  EXPECT_TRUE(CleanReportExists);
  EXPECT_TRUE(pickActive(43));
}

TEST_F(Runs, OneFailedRemovalStaysFailed) {
  scanner(kTwoViruses, 1);
  // The first call finds no file "second", makes it and ends with 1; the next finds it and ends
  // with 0. A flag that held just the last exit code would wrongly end up true.
  program("CLEAN.EXE", "printf 'x\\r\\n' > VIRAUTO.RPT; [ -f second ] && exit 0; touch second; exit 1");
  CurrentSetup.AutorunClean = 1;
  PushKey(kKeyEnter);
  PushKey(kKeyEnter);
  RunScan();
  EXPECT_FALSE(VirusesRemoved) << "a 1 then a 0";
}

TEST_F(Runs, AReportWithoutBracketsRunsNoRemover) {
  std::ofstream(host("c/Tools/VIRCLEAN.RPT")) << "old\r\n";
  // A bracket on the first line has no file line before it and must not start a removal.
  std::ofstream(host("c/Tools/VIRUSCAN.RPT")) << "[only on the first line]\r\nno virus lines\r\n";
  program("CLEAN.EXE", "touch ran; exit 0");
  // Starts as true so that the run has to turn it off along with deleting the old report.
  CleanReportExists = true;
  RunAutoClean();
  RefreshMenus();
  EXPECT_FALSE(std::filesystem::exists(host("c/Tools/ran")));
  EXPECT_FALSE(std::filesystem::exists(host("c/Tools/VIRCLEAN.RPT")));
  EXPECT_FALSE(pickActive(43));
}

TEST_F(Runs, NoWriteModeAppendsToTheOldCleanReport) {
  // Here the old clean report is kept and the new text goes after it, the reverse of the normal
  // mode. The pick stays off even though the file exists.
  NoWriteMode = true;
  std::ofstream(host("c/Tools/VIRCLEAN.RPT"), std::ios::binary) << "old\r\n";
  std::ofstream(host("c/Tools/VIRUSCAN.RPT")) << "x\r\n C:\\A.COM\r\n[V]\r\n";
  program("CLEAN.EXE", "printf 'new\\r\\n' > VIRAUTO.RPT; exit 0");
  RunAutoClean();
  RefreshMenus();
  EXPECT_EQ(file("c/Tools/VIRCLEAN.RPT"), "old\r\nnew\r\n\r\n");
  EXPECT_FALSE(pickActive(43));
}

TEST_F(Runs, AutoCleanFatalErrors) {
  // One key serves both checks: EXPECT_EXIT runs its statement in a child process, so the key used
  // there is still queued here.
  PushKey(kKeyEnter);
  EXPECT_EXIT(RunAutoClean(), ::testing::ExitedWithCode(kExitFatal), "") << "no scan report";
  std::ofstream(host("c/Tools/VIRUSCAN.RPT")) << "x\r\n C:\\A.COM\r\n[V]\r\n";
  // The remover ends with 0 but writes no VIRAUTO.RPT; a good exit code alone does not save the
  // run.
  program("CLEAN.EXE", "exit 0");
  EXPECT_EXIT(RunAutoClean(), ::testing::ExitedWithCode(kExitFatal), "") << "no control file";
}

TEST_F(Runs, NetScanAndCleanRuns) {
  scanner(kTwoViruses, 1, "NETSCAN.EXE");
  VirusesRemoved = false;
  PushKey(kKeyF1);
  EXPECT_THROW(RunNetScan(), HeadlessKeysExhausted);
  EXPECT_TRUE(screenHas("A virus was found by Scan!"));
  EXPECT_FALSE(VirusFound) << "the network scan leaves the flags alone";

  NoWriteMode = true;
  std::ofstream(host("c/Tools/VIRCLEAN.RPT")) << "old\r\n";
  program("CLEAN.EXE", "echo \"$@\" > cleanargs.txt");
  UseHeadlessScreen();
  PushKey(kKeyEnter);
  select(31);
  // With no-write mode on, the tail has no /REPORT part.
  EXPECT_EQ(file("c/Tools/cleanargs.txt"), ".\\ /GENERIC\n");
  EXPECT_FALSE(pickActive(43)) << "no report is shown in no-write mode, an old one neither";
}

TEST_F(Runs, BatchScanLeavesItsWindowWithoutWaiting) {
  scanner("clean\r\n", 0);
  // No key is queued, so the run would throw if batch mode still waited for one.
  BatchMode = true;
  RunScan();
  EXPECT_EQ(CellAt(2, 4).Char, 0xDA) << "the run window stays";
  EXPECT_TRUE(screenHas("scanning"));
}

TEST_F(Runs, RunWindowLayout) {
  scanner("clean\r\n", 0);
  // Fills the status line with a visible letter to show exactly which columns the run blanks.
  WriteAt(1, 25, 7, 0, std::string(80, 'h'));
  EXPECT_THROW(RunScan(), HeadlessKeysExhausted);
  // CellAt takes column then row, while RowChars takes the row first. 0xDA and 0xD9 are the upper
  // left and lower right corners in the DOS character set, so the frame spans columns 2 to 79 and
  // rows 4 to 22, with program output starting just inside at column 3, row 5.
  EXPECT_EQ(CellAt(2, 4).Char, 0xDA);
  EXPECT_EQ(CellAt(79, 22).Char, 0xD9);
  EXPECT_EQ(RowChars(5, 3, 10), "scanning");
  EXPECT_EQ(RowChars(22, 64, 78), " Press any Key ");
  EXPECT_EQ(RowChars(25, 60, 61), " h") << "only the first 60 columns of the status line are blanked";
  EXPECT_EQ(RowChars(25, 61, 80), std::string(20, 'h')) << "the way-out hint goes with the program";
}

TEST_F(Runs, MemoryCheck) {
  program("SCAN.EXE", "echo \"$@\" > memargs.txt; exit 0");
  EXPECT_TRUE(CheckMemory());
  EXPECT_EQ(file("c/Tools/memargs.txt"), "NUL /M /BELL /CHKHI\n");

  // Exit code 1 means a virus: F1 keeps the warning open, and Esc closes it with false as the
  // answer.
  program("SCAN.EXE", "exit 1");
  PushKey(kKeyF1);
  EXPECT_THROW(CheckMemory(), HeadlessKeysExhausted);
  EXPECT_TRUE(screenHas("A virus was found in memory!"));
  UseHeadlessScreen();
  PushKey(kKeyEsc);
  EXPECT_FALSE(CheckMemory());

  ScanProgram.clear();
  UseHeadlessScreen();
  EXPECT_TRUE(CheckMemory()) << "no scanner: no check and no window";
  EXPECT_EQ(CellAt(2, 4).Char, ' ');
}

TEST_F(Runs, ValidationCodeFunctionsRunTheScannerWithTheirSwitch) {
  program("SCAN.EXE", "echo \"$@\" > avargs.txt");
  CurrentSetup.UseExternalRdFile = 1;
  PushKey(kKeyEnter);
  AddRdAvCodes();
  // /NLZ and /NPKL appear although the default setup has both packers on. The RD file is given
  // with its directory here, unlike after /CF in a normal scan.
  EXPECT_EQ(file("c/Tools/avargs.txt"), "C: /CHKHI/NLZ/NPKL/SUB/AF C:\\TOOLS\\SCANCRC.CRC/REPORT C:\\TOOLS\\VIRUSCAN.RPT/NOPAUSE\n");
  EXPECT_EQ(RowChars(25, 1, 10), " F1 - Help") << "the main menu's hint is back";

  CurrentSetup.ScanTarget = kTargetMemory;
  UseHeadlessScreen();
  const std::string before = ScreenText();
  // The queue is empty, so returning without a throw already proves that no key was waited for.
  RemoveAvCodes();  // memory only: nothing at all, not even a key wait
  EXPECT_EQ(ScreenText(), before);
}

// Each box is left on the screen: the key it waits for never comes.
TEST_F(Runs, TheContactBlockFitsEveryWarningBox) {
  const struct {
    const char* name;
    // std::function is needed because these functions capture the fixture; the plain function
    // pointers used in other tables cannot hold a capture.
    std::function<void()> show;
  } boxes[] = {
      {"memory",
       [this] {
         program("SCAN.EXE", "exit 1");
         CheckMemory();
       }},
      {"scan",
       [this] {
         scanner(kTwoViruses, 1);
         RunScan();
       }},
      {"netscan",
       [this] {
         scanner(kTwoViruses, 1, "NETSCAN.EXE");
         RunNetScan();
       }},
      {"autoclean",
       [this] {
         scanner(kTwoViruses, 1);
         CurrentSetup.AutorunClean = 1;
         RunScan();
       }},
  };
  for (const auto& box : boxes) {
    UseHeadlessScreen();
    EXPECT_THROW(box.show(), HeadlessKeysExhausted) << box.name;
    for (const char* line : kContactBlock) EXPECT_TRUE(screenHas(line)) << box.name << ": " << line;
  }
}

TEST_F(Runs, AProgramStartUpNeverFoundIsNamed) {
  const struct {
    const char* name;
    // Clearing the path stands for a program that start-up did not find; the message must then
    // name the plain file name, as there is no path to show.
    void (*clear)();
    void (*run)();
  } cases[] = {
      {"SCAN.EXE", [] { ScanProgram.clear(); }, AddAvCodes},
      {"NETSCAN.EXE", [] { NetScanProgram.clear(); }, RunNetScan},
      {"CLEAN.EXE", [] { CleanProgram.clear(); }, RunClean},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    c.clear();
    EXPECT_THROW(c.run(), HeadlessKeysExhausted) << c.name << ": the window waits for a key";
    EXPECT_TRUE(screenHas(std::string("Cannot start ") + c.name + ": not found in the current directory or along PATH"))
        << c.name;
  }
}

// Each run is left waiting for its key, with its window on the screen.
TEST_F(Runs, AScanCutShortOrNeverStartedLeavesTheOldReportAndGoesOn) {
  const struct {
    const char* name;
    const char* body;  // the scanner; none when start-up did not find it
    const char* line;
    const char* report;
  } cases[] = {
      {"ended by a signal", "kill -9 $$", "SCAN.EXE was ended before it finished: no complete report was written.",
       "old\r\n"},
      {"ended by a signal mid-report", "printf 'partial' > VIRUSCAN.RPT; kill -TERM $$",
       "SCAN.EXE was ended before it finished: no complete report was written.", "partial"},
      {"never started", nullptr, "Cannot start SCAN.EXE: not found in the current directory or along PATH", "old\r\n"},
  };
  for (const auto& c : cases) {
    UseHeadlessScreen();
    makeFile("c/Tools/VIRUSCAN.RPT", "old\r\n");
    // An empty path is the "never started" case. Any script left by the case before stays on the
    // disk but must not be used.
    ScanProgram = c.body ? "C:\\TOOLS\\SCAN.EXE" : "";
    if (c.body) program("SCAN.EXE", c.body);
    EXPECT_THROW(RunScan(), HeadlessKeysExhausted) << c.name;
    EXPECT_TRUE(screenHas(" Press any Key ")) << c.name;
    EXPECT_FALSE(screenHas("A fatal error has occurred!")) << c.name;
    EXPECT_TRUE(screenHas(c.line)) << c.name;
    // The report must be unchanged to the byte, half-written text included: no parameter lines may
    // be added to it.
    EXPECT_EQ(file("c/Tools/VIRUSCAN.RPT"), c.report) << c.name;
  }
  PushKey(kKeyEnter);
  // The last case left ScanProgram empty, so this pick again starts nothing, and the pick for the
  // report must come on just because the old file exists.
  select(21);
  EXPECT_TRUE(pickActive(42)) << "the old report can still be read";
}

TEST_F(Runs, AScanThatEndsWithoutWritingItsReportIsFatal) {
  program("SCAN.EXE", "exit 0");
  // The second pass has a report from earlier, which must not be taken for this run's: the scanner
  // ended normally without touching it.
  for (bool oldReport : {false, true}) {
    if (oldReport) makeFile("c/Tools/VIRUSCAN.RPT", "old\r\n");
    PushKey(kKeyEnter);  // the fatal error box
    EXPECT_EXIT(RunScan(), ::testing::ExitedWithCode(kExitFatal), "Unable to access the Scan result file")
        << (oldReport ? "an earlier run's report" : "no report");
  }
}

TEST_F(Runs, AScannerThatCannotStartNeverReportsAVirus) {
  ScanProgram = "C:\\TOOLS\\MISSING.EXE";
  EXPECT_THROW(CheckMemory(), HeadlessKeysExhausted) << "the error waits for a key";
  EXPECT_TRUE(screenHas("Cannot start C:\\TOOLS\\MISSING.EXE"));
  UseHeadlessScreen();
  PushKey(kKeyEnter);
  // A failed start counts as passed once its message is confirmed, since no scan took place that
  // could have ended with 1.
  EXPECT_TRUE(CheckMemory());
}

}  // namespace
