/*
 * Checks how a setup record becomes a scanner call, in three stages. ScanSwitchText gives the
 * switches for a record. BuildScanCommand adds the targets and either returns the whole tail, in
 * no-write mode, or writes VIRUSCAN.PAR and returns just a reference to it. AppendScanParameters
 * later copies that parameter file to the end of the scan report, so both files must exist by
 * then. Failures to read or write these files end the program, and are therefore tested in child
 * processes.
 */
#include "scanner/scancommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <sstream>

#include "app/startup.h"
#include "screen/headless.h"
#include "support/file_text.h"
#include "support/scanner_setup.h"

namespace {

// Every option off but the two packers, which the defaults leave on.
void allOff(SetupRecord& r) {
  r.MemoryScanHimem = 0;
  r.ScanSubdirectories = 0;
}

struct SwitchCase {
  const char* name;
  void (*setup)(SetupRecord&);
  const char* want;
};

const SwitchCase kSwitches[] = {
    {"defaults", [](SetupRecord&) {}, "/CHKHI/SUB/NOPAUSE"},
    {"none beats himem", [](SetupRecord& r) { r.MemoryScanNone = 1; }, "/NOMEM/SUB/NOPAUSE"},
    {"only the packers on", allOff, "/NOPAUSE"},
    {"packers off too",
     [](SetupRecord& r) {
       allOff(r);
       r.ScanInsideLzexe = 0;
       r.ScanInsidePklite = 0;
     },
     "/NLZ/NPKL/NOPAUSE"},
    {"check codes AV", [](SetupRecord& r) { allOff(r), r.CheckCodes = 1; }, "/CV/NOPAUSE"},
    {"check codes RD/AV", [](SetupRecord& r) { allOff(r), r.CheckCodes = 2; }, "/CG/NOPAUSE"},
    {"external RD file with RD/AV, no directory added",
     [](SetupRecord& r) {
       allOff(r);
       r.CheckCodes = 2;
       // The file name goes in as it was entered, without the work directory that /EXT puts before
       // its file.
       r.UseExternalRdFile = 1;
       r.ScanSubdirectories = 1;
     },
     "/CF SCANCRC.CRC/SUB/NOPAUSE"},
    {"external RD file with AV gives nothing",
     [](SetupRecord& r) {
       allOff(r);
       r.CheckCodes = 1;
       // The external file matters only for CheckCodes 2; with 1 it even suppresses the /CV that
       // would stand there otherwise.
       r.UseExternalRdFile = 1;
     },
     "/NOPAUSE"},
    {"overlay extensions", [](SetupRecord& r) { r.MemoryScanHimem = 0, r.ScanOverlays = 1; }, "/E OVL OVR OV1 /SUB/NOPAUSE"},
    {"four characters give one extension",
     [](SetupRecord& r) {
       allOff(r);
       r.ScanOverlays = 1;
       // Extensions are read three characters at a time: "EXEC" gives EXE, and the single C left
       // over is dropped.
       SetFieldText(r.ScanExtensions, "EXEC");
     },
     "/E EXE /NOPAUSE"},
    {"empty extension list",
     [](SetupRecord& r) {
       allOff(r);
       r.ScanOverlays = 1;
       SetFieldText(r.ScanExtensions, "");
     },
     "/E /NOPAUSE"},
    {"every other switch in order",
     [](SetupRecord& r) {
       allOff(r);
       r.ScanDataFiles = 1;
       r.RemoveInfected = 1;
       r.CompleteMemoryScan = 1;
       r.UseExternalScanFile = 1;
       r.ScanBootSector = 1;
       r.ScanMultipleFloppies = 1;
       r.SkipFilenameDisplay = 1;
       r.BeepOnVirus = 1;
       r.ScanLanguage = 1;
     },
     "/A/D/M/EXT C:\\TOOLS\\ZORVALIN.DAT/MAINT/MANY/FAST/BELL/FR/NOPAUSE"},
    {"spanish", [](SetupRecord& r) { allOff(r), r.ScanLanguage = 2; }, "/SP/NOPAUSE"},
    {"an external RD file name ends at its first control character",
     [](SetupRecord& r) {
       allOff(r);
       r.CheckCodes = 2;
       r.UseExternalRdFile = 1;
       // Without the cut at the CR, "/D" would start a line of its own in the parameter file and
       // be read as a switch.
       SetFieldText(r.ExternalRdFileName, "X.CRC\r\n/D");
     },
     "/CF X.CRC/NOPAUSE"},
    {"a stray language value adds nothing", [](SetupRecord& r) { allOff(r), r.ScanLanguage = 7; }, "/NOPAUSE"},
    {"any non-zero flag is on", [](SetupRecord& r) { allOff(r), r.BeepOnVirus = 9; }, "/BELL/NOPAUSE"},
};

using ScanCommand = ScannerSetup;

TEST_F(ScanCommand, SwitchesFollowTheTable) {
  for (const SwitchCase& c : kSwitches) {
    // A local record is passed in, so CurrentSetup plays no part in the switch text.
    SetupRecord r{};
    SetDefaultSetup(r);
    c.setup(r);
    EXPECT_EQ(ScanSwitchText(r), c.want) << c.name;
  }
}

TEST_F(ScanCommand, WorkedExampleInBothModes) {
  EXPECT_EQ(BuildScanCommand(), "@C:\\TOOLS\\VIRUSCAN.PAR");
  // The file reverses the command line's order: all switches on line one, then one target to a
  // line. /NOPAUSE stands twice because the switch text ends with it and another follows the
  // report name.
  EXPECT_EQ(FileText(host("c/Tools/VIRUSCAN.PAR")), "/CHKHI/SUB/NOPAUSE/REPORT C:\\TOOLS\\VIRUSCAN.RPT/NOPAUSE\r\nC:\r\n");
  NoWriteMode = true;
  EXPECT_EQ(BuildScanCommand(), "C: /CHKHI/SUB/NOPAUSE");
}

struct TargetCase {
  const char* name;
  void (*setup)(SetupRecord&);
  const char* commandLine;
  const char* parameterLines;  // after line 1
};

const TargetCase kTargets[] = {
    {"current directory", [](SetupRecord& r) { r.ScanTarget = 0; }, ". /CHKHI/SUB/NOPAUSE", "C:\\WORK\\\r\n"},
    {"path then the first switch directly",
     [](SetupRecord& r) {
       r.ScanTarget = 1;
       // A path is followed by the first switch with no blank, unlike drives, "." and NUL, which
       // have one after them.
       SetFieldText(r.ScanPath, "C:\\DOS");
     },
     "C:\\DOS/CHKHI/SUB/NOPAUSE", "C:\\DOS\r\n"},
    {"two drives",
     [](SetupRecord& r) {
       r.ScanDrives[0] = 1;
     },
     "A: C: /CHKHI/SUB/NOPAUSE", "A:\r\nC:\r\n"},
    {"no drive selected",
     [](SetupRecord& r) {
       r.ScanDrives[2] = 0;
     },
     "/CHKHI/SUB/NOPAUSE", ""},
    {"memory only", [](SetupRecord& r) { r.ScanTarget = 3; }, "NUL /CHKHI/SUB/NOPAUSE", "NUL\r\n"},
    {"a crafted path ends at its first control character",
     [](SetupRecord& r) {
       r.ScanTarget = 1;
       SetFieldText(r.ScanPath, std::string("C:\\DOS\r\n/D\r\nC:\\", 13));
     },
     "C:\\DOS/CHKHI/SUB/NOPAUSE", "C:\\DOS\r\n"},
    {"a NUL or Ctrl-Z ends it too",
     [](SetupRecord& r) {
       r.ScanTarget = 1;
       // The length of 10 keeps the NUL and the "/M" after it in the string. The cut comes at the
       // Ctrl-Z, after four characters.
       SetFieldText(r.ScanPath, std::string("C:\\A\x1A/D\0/M", 10));
     },
     "C:\\A/CHKHI/SUB/NOPAUSE", "C:\\A\r\n"},
};

TEST_F(ScanCommand, Targets) {
  for (const TargetCase& c : kTargets) {
    SetDefaultSetup();
    c.setup(CurrentSetup);
    NoWriteMode = true;
    const std::string tail = BuildScanCommand();
    EXPECT_EQ(tail, c.commandLine) << c.name;
    EXPECT_EQ(tail.find("/REPORT"), std::string::npos) << c.name;
    // The second build has to write the file, so the mode is switched back; the next row turns it
    // on again.
    NoWriteMode = false;
    BuildScanCommand();
    EXPECT_EQ(FileText(host("c/Tools/VIRUSCAN.PAR")),
              "/CHKHI/SUB/NOPAUSE/REPORT C:\\TOOLS\\VIRUSCAN.RPT/NOPAUSE\r\n" + std::string(c.parameterLines))
        << c.name;
  }
}

TEST_F(ScanCommand, DamagedFieldsNeverGiveMoreThan255) {
  // 0xFF in every byte turns the flags on and makes the text fields as long as they can claim to
  // be. The three values set next are needed to reach the path, language and RD file branches,
  // which a stray 0xFF would miss.
  std::memset(&CurrentSetup, 0xFF, sizeof CurrentSetup);
  CurrentSetup.ScanTarget = 1;
  CurrentSetup.ScanLanguage = 1;
  CurrentSetup.CheckCodes = 2;
  WorkDir = "C:\\" + std::string(68, 'W') + "\\";
  NoWriteMode = true;
  const std::string tail = BuildScanCommand();
  // Exactly 255 means that the tail was longer and was cut there, not that it happened to fit.
  EXPECT_EQ(tail.size(), 255u);
  EXPECT_EQ(tail.substr(0, 72), std::string(72, '\xFF')) << "the path, cut at its capacity";
}

TEST_F(ScanCommand, ParameterFileLineOneIsNotCut) {
  CurrentSetup.UseExternalScanFile = 1;
  CurrentSetup.UseExternalRdFile = 1;
  CurrentSetup.CheckCodes = 2;
  SetFieldText(CurrentSetup.ExternalRdFileName, std::string(72, 'R'));
  // The work directory is 72 characters long and comes in twice, before ZORVALIN.DAT and
  // VIRUSCAN.RPT, giving 84 each. With the RD name of 72 that makes 240, and "/EXT ", "/CF " and
  // "/REPORT " bring it to 257, past the command line limit even before the other switches.
  WorkDir = "C:\\" + std::string(68, 'W') + "\\";
  std::filesystem::create_directories(root_ / "c" / std::string(68, 'W'));
  BuildScanCommand();
  const std::string text = FileText(host("c/" + std::string(68, 'W') + "/VIRUSCAN.PAR"));
  const std::string first = text.substr(0, text.find("\r\n"));
  EXPECT_GT(first.size(), 255u);
  EXPECT_EQ(first.substr(first.size() - 20), "VIRUSCAN.RPT/NOPAUSE");
}

TEST_F(ScanCommand, ParameterFileThatCannotBeWrittenIsFatal) {
  WorkDir = "C:\\MISSING\\";
  // 13 is Enter, which closes the fatal error box.
  PushKey(13);
  EXPECT_EXIT(BuildScanCommand(), ::testing::ExitedWithCode(kExitFatal), "");
}

class AppendParameters : public ScannerSetup {
 protected:
  void SetUp() override {
    ScannerSetup::SetUp();
    // Queued for the fatal error box. The tests that succeed leave it unused.
    PushKey(13);
  }
};

TEST_F(AppendParameters, AfterAReportEndingInCtrlZ) {
  // DOS programs take Ctrl-Z as the end of a text file, so lines added after it would not be seen.
  // Both marks must go before anything is appended.
  makeFile("c/Tools/VIRUSCAN.RPT", "Scanning C:\r\nNo viruses found.\r\n\x1A\x1A");
  BuildScanCommand();
  AppendScanParameters();
  EXPECT_EQ(FileText(host("c/Tools/VIRUSCAN.RPT")),
            "Scanning C:\r\nNo viruses found.\r\n\r\nScan was run with the following parameters:\r\n\r\n"
            "/CHKHI/SUB/NOPAUSE/REPORT C:\\TOOLS\\VIRUSCAN.RPT/NOPAUSE\r\nC:\r\n");
}

TEST_F(AppendParameters, CtrlZFarFromTheEndStays) {
  // This Ctrl-Z has 202 characters after it, so it is part of the text and not an end mark;
  // cutting there would lose the report.
  const std::string report = "A\x1A" + std::string(200, 'x') + "\r\n";
  makeFile("c/Tools/VIRUSCAN.RPT", report);
  BuildScanCommand();
  AppendScanParameters();
  EXPECT_EQ(FileText(host("c/Tools/VIRUSCAN.RPT")).substr(0, report.size()), report);
}

TEST_F(AppendParameters, LongParameterLinesAreCut) {
  makeFile("c/Tools/VIRUSCAN.RPT", "");
  makeFile("c/Tools/VIRUSCAN.PAR", std::string(300, 'p') + "\r\nC:\r\n");
  AppendScanParameters();
  // The 45 characters over the limit are dropped and not carried into a line of their own: "C:"
  // follows at once.
  EXPECT_NE(FileText(host("c/Tools/VIRUSCAN.RPT")).find("\r\n" + std::string(255, 'p') + "\r\nC:\r\n"),
            std::string::npos);
}

TEST_F(AppendParameters, MissingFilesAreFatal) {
  EXPECT_EXIT(AppendScanParameters(), ::testing::ExitedWithCode(kExitFatal), "") << "no report";
  // Now the report exists, so the second failure can come only from the parameter file.
  makeFile("c/Tools/VIRUSCAN.RPT", "report");
  EXPECT_EXIT(AppendScanParameters(), ::testing::ExitedWithCode(kExitFatal), "") << "no parameter file";
}

TEST_F(AppendParameters, OnlyAReportWrittenSinceTheStampCounts) {
  makeFile("c/Tools/VIRUSCAN.RPT", "old\r\n");
  BuildScanCommand();
  const FileStamp before = ScanReportStamp();
  // The report is there and readable, but it has not changed since the stamp was taken, so it
  // counts as missing. Called without a stamp, as in the tests above, any existing report is
  // accepted.
  EXPECT_EXIT(AppendScanParameters(before), ::testing::ExitedWithCode(kExitFatal),
              "Unable to access the Scan result file");
  makeFile("c/Tools/VIRUSCAN.RPT", "new report\r\n");
  AppendScanParameters(before);
  EXPECT_NE(FileText(host("c/Tools/VIRUSCAN.RPT")).find("Scan was run with the following parameters:"),
            std::string::npos);
}

}  // namespace
