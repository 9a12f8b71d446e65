#include "scanner/avcommand.h"

#include "dos/find.h"
#include "dos/pathsearch.h"
#include "scanner/tailparts.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

// A name with a directory or drive is taken as it stands; a bare name lives
// in the work directory.
std::string checkFileName() {
  const std::string name(CommandFieldText(CurrentSetup.ExternalRdFileName));
  if (name.find_first_of("\\:") != std::string::npos) return TailWord(name);
  return TailWord(WorkDir + name);
}

// The optional file is looked for, and named, without a directory, so the
// scanner takes it from the current directory as the shell does.
std::string withOptionalFile(const char* switchText, const char* file) {
  return FileExists(file) ? std::string(switchText) + " " + file : std::string(switchText);
}

}  // namespace

std::string AvFunctionSwitch(AvFunction function) {
  const bool external = CurrentSetup.UseExternalRdFile != 0;
  switch (function) {
    case AvFunction::AddAv: return withOptionalFile("/AV", "ZORVALIN.NAV");
    case AvFunction::RemoveAv: return "/RV";
    case AvFunction::SearchWithoutRdAv: return external ? "/CF " + checkFileName() : "/CERTIFY";
    case AvFunction::AddRdAv: return external ? "/AF " + checkFileName() : withOptionalFile("/AG", "ZORVALIN.NAG");
    case AvFunction::RemoveRdAv: return external ? "/RF " + checkFileName() : "/RG";
  }
  return {};
}

std::optional<std::string> AvCommandTail(const std::string& functionSwitch) {
  const SetupRecord& setup = CurrentSetup;
  if (setup.ScanTarget == kTargetMemory) return std::nullopt;
  std::string tail = PathOrDrivesTarget(setup.ScanTarget, setup.ScanPath, setup.ScanDrives);
  tail.resize(std::min(tail.size(), kMaxTailLength));
  AppendCapped(tail, MemoryScanSwitch(setup));
  if (setup.ScanOverlays) AppendCapped(tail, OverlaySwitch(setup.ScanExtensions));
  if (setup.CompleteMemoryScan) AppendCapped(tail, "/M");
  // The reverse of the scan's own switches: written when the option is on.
  if (setup.ScanInsideLzexe) AppendCapped(tail, "/NLZ");
  if (setup.ScanInsidePklite) AppendCapped(tail, "/NPKL");
  if (setup.ScanSubdirectories) AppendCapped(tail, "/SUB");
  if (setup.ScanMultipleFloppies) AppendCapped(tail, "/MANY");
  AppendCapped(tail, LanguageSwitch(setup.ScanLanguage));
  AppendCapped(tail, functionSwitch);
  if (!NoWriteMode) AppendCapped(tail, "/REPORT " + TailWord(WorkDir + "VIRUSCAN.RPT") + "/NOPAUSE");
  return tail;
}
