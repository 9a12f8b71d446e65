// A setup file as the shell loads it, then everything drawn or started from
// it: every menu item text, every option stepped on, and the command tails
// of the scanner, the remover, the validation-code functions and AutoClean.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "scanner/autoclean.h"
#include "scanner/avcommand.h"
#include "scanner/cleancommand.h"
#include "scanner/scancommand.h"
#include "scanner/tailparts.h"
#include "scanner/virusreport.h"
#include "setup/labels.h"
#include "setup/setupfile.h"

namespace {

constexpr SetupOption kOptions[] = {
    SetupOption::ScanDataFiles,       SetupOption::MemoryScanType,        SetupOption::CheckCodes,
    SetupOption::ScanOverlays,        SetupOption::RemoveInfected,        SetupOption::CompleteMemoryScan,
    SetupOption::ScanInsideLzexe,     SetupOption::ScanInsidePklite,      SetupOption::ScanSubdirectories,
    SetupOption::AutorunClean,        SetupOption::UseExternalScanFile,   SetupOption::ScanBootSector,
    SetupOption::ScanMultipleFloppies, SetupOption::SkipFilenameDisplay,  SetupOption::BeepOnVirus,
    SetupOption::CleanDataFiles,      SetupOption::CleanOverlays,         SetupOption::CleanBootSector,
    SetupOption::CleanMultipleFloppies, SetupOption::UseExternalRdFile,   SetupOption::ScanTarget,
    SetupOption::CleanTarget,         SetupOption::ScanLanguage,          SetupOption::CleanLanguage,
    SetupOption::VirusName,
};

constexpr AvFunction kFunctions[] = {AvFunction::AddAv, AvFunction::RemoveAv, AvFunction::SearchWithoutRdAv,
                                     AvFunction::AddRdAv, AvFunction::RemoveRdAv};

// A tail goes to a child as words and a field may never start a line or a
// switch of its own with a control byte; only the parameter file's own line
// ends may appear, and only in it.
void expectNoControlBytes(const std::string& text) {
  if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
    std::abort();
}

void tails() {
  expectNoControlBytes(ScanSwitchText(CurrentSetup));
  expectNoControlBytes(ScanTargetText(CurrentSetup));
  for (const std::string& line : ScanTargetLines(CurrentSetup)) expectNoControlBytes(line);
  expectNoControlBytes(BuildScanCommand());
  expectNoControlBytes(BuildCleanCommand());
  for (AvFunction function : kFunctions)
    if (const auto tail = AvCommandTail(AvFunctionSwitch(function))) expectNoControlBytes(*tail);
  expectNoControlBytes(AutoCleanTail(ReportedVirus{"C:\\WORK\\X.COM", "[Abc]"}, CurrentSetup));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshShell();
  fuzz::UseScratchDrive();
  WorkDir = "C:\\";
  DriveList = {"A: (FD)", "B: (FD)", "C: (HD)", "D: (HD)", "E: (ND)"};
  DriveCount = 5;
  fuzz::WriteScratchFile("SETUP.DTP", fuzz::AsText(data, size));
  if (ReadSetupFile("C:\\SETUP.DTP", CurrentSetup) != SetupFileRead::Read) return 0;
  const SetupRecord loaded = CurrentSetup;

  for (SetupOption option : kOptions) (void)OptionItemText(option);
  NoWriteMode = true;
  tails();
  NoWriteMode = false;
  tails();
  // What a user stepping through the options would be shown next.
  for (SetupOption option : kOptions) {
    CurrentSetup = loaded;
    CycleOption(option);
    (void)OptionItemText(option);
  }
  return 0;
}
