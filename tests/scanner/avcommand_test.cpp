/*
 * Checks the command line text built for the functions that add, remove or search for validation
 * data. AvFunctionSwitch picks the switch for one function from the setup, and AvCommandTail puts
 * such a switch between the scan options and the report options. Both read CurrentSetup, so a test
 * has to set its fields before the call.
 */
#include "scanner/avcommand.h"

#include <gtest/gtest.h>

#include "support/scanner_setup.h"

namespace {

using AvCommand = ScannerSetup;

struct SwitchCase {
  const char* name;
  AvFunction function;
  bool external;
  const char* checkFile;
  const char* want;
};

const SwitchCase kSwitches[] = {
    {"add AV", AvFunction::AddAv, false, "SCANCRC.CRC", "/AV"},
    {"add AV ignores the external file", AvFunction::AddAv, true, "SCANCRC.CRC", "/AV"},
    {"remove AV", AvFunction::RemoveAv, true, "SCANCRC.CRC", "/RV"},
    {"search, inside the files", AvFunction::SearchWithoutRdAv, false, "SCANCRC.CRC", "/CERTIFY"},
    {"search, external file", AvFunction::SearchWithoutRdAv, true, "SCANCRC.CRC", "/CF C:\\TOOLS\\SCANCRC.CRC"},
    {"add RD/AV, bare name in the work directory", AvFunction::AddRdAv, true, "SCANCRC.CRC",
     "/AF C:\\TOOLS\\SCANCRC.CRC"},
    {"add RD/AV, a drive keeps the name", AvFunction::AddRdAv, true, "A:\\SCANCRC.CRC", "/AF A:\\SCANCRC.CRC"},
    {"add RD/AV, a directory keeps the name", AvFunction::AddRdAv, true, "DATA\\X.CRC", "/AF DATA\\X.CRC"},
    {"add RD/AV inside the files", AvFunction::AddRdAv, false, "SCANCRC.CRC", "/AG"},
    {"remove RD/AV", AvFunction::RemoveRdAv, false, "SCANCRC.CRC", "/RG"},
    {"remove RD/AV, external file", AvFunction::RemoveRdAv, true, "SCANCRC.CRC", "/RF C:\\TOOLS\\SCANCRC.CRC"},
};

TEST_F(AvCommand, FunctionSwitches) {
  for (const SwitchCase& c : kSwitches) {
    // Both fields are set for each row, so nothing carries over from the row before.
    CurrentSetup.UseExternalRdFile = c.external;
    SetFieldText(CurrentSetup.ExternalRdFileName, c.checkFile);
    EXPECT_EQ(AvFunctionSwitch(c.function), c.want) << c.name;
  }
}

TEST_F(AvCommand, OptionalNameFilesInTheCurrentDirectory) {
  makeFile("c/Work/zorvalin.nav");
  makeFile("c/Work/ZORVALIN.NAG");
  makeFile("c/Tools/ZORVALIN.NAV");
  EXPECT_EQ(AvFunctionSwitch(AvFunction::AddAv), "/AV ZORVALIN.NAV");
  EXPECT_EQ(AvFunctionSwitch(AvFunction::AddRdAv), "/AG ZORVALIN.NAG");
  CurrentSetup.UseExternalRdFile = 1;
  EXPECT_EQ(AvFunctionSwitch(AvFunction::AddRdAv), "/AF C:\\TOOLS\\SCANCRC.CRC");
}

TEST_F(AvCommand, TailWithOnlyThePackersOn) {
  CurrentSetup.ScanTarget = 1;
  CurrentSetup.MemoryScanHimem = 0;
  CurrentSetup.ScanSubdirectories = 0;
  // With NoWriteMode on, the expected tail ends at the function's switch and no /REPORT follows.
  NoWriteMode = true;
  EXPECT_EQ(AvCommandTail("/RV"), "C:\\ /NLZ/NPKL/RV");
}

TEST_F(AvCommand, TailInOrderWithTheReport) {
  CurrentSetup.ScanTarget = 0;
  CurrentSetup.ScanOverlays = 1;
  CurrentSetup.CompleteMemoryScan = 1;
  CurrentSetup.ScanMultipleFloppies = 1;
  CurrentSetup.ScanLanguage = 1;
  CurrentSetup.ScanDataFiles = 1;  // not used by these functions
  CurrentSetup.BeepOnVirus = 1;
  EXPECT_EQ(AvCommandTail("/AV"),
            ".\\ /CHKHI/E OVL OVR OV1 /M/NLZ/NPKL/SUB/MANY/FR/AV/REPORT C:\\TOOLS\\VIRUSCAN.RPT/NOPAUSE");
  // Only drive 0, A:, is switched on here; C: comes from the fixture's setup. The first 13
  // characters cover both drives and the switch after them.
  CurrentSetup.ScanTarget = 2;
  CurrentSetup.ScanDrives[0] = 1;
  EXPECT_EQ(AvCommandTail("/AV")->substr(0, 13), "A: C: /CHKHI/");
}

TEST_F(AvCommand, MemoryOnlyDoesNothing) {
  CurrentSetup.ScanTarget = 3;
  // No value means there is no command to run, which differs from an empty tail.
  EXPECT_FALSE(AvCommandTail("/AV").has_value());
}

}  // namespace
