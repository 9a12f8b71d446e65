/*
 * Builds the remover's command tail from the current setup: the target, then the virus name, then
 * the switches that are on.
 */
#include "scanner/cleancommand.h"

#include "scanner/tailparts.h"
#include "setup/setup.h"
#include "setup/state.h"

std::string BuildCleanCommand() {
  const SetupRecord& setup = CurrentSetup;
  std::string tail = setup.CleanTarget == kTargetMemory
                         ? std::string("NUL ")
                         : PathOrDrivesTarget(setup.CleanTarget, setup.CleanPath, setup.CleanDrives);
  // The min matters: resizing a shorter tail to the limit would pad it with null characters.
  tail.resize(std::min(tail.size(), kMaxTailLength));
  // Only the capitals mean generic removal; any other name goes in brackets.
  const std::string_view name = CommandFieldText(setup.VirusName);
  // Case counts: "generic" becomes "[generic] ", with the closing blank as separator.
  AppendCapped(tail, name == "GENERIC" ? std::string("/GENERIC") : std::string("[").append(name).append("] "));
  if (setup.CleanDataFiles) AppendCapped(tail, "/A");
  if (setup.CleanOverlays) AppendCapped(tail, OverlaySwitch(setup.CleanExtensions));
  if (setup.CleanBootSector) AppendCapped(tail, "/MAINT");
  if (setup.CleanMultipleFloppies) AppendCapped(tail, "/MANY");
  AppendCapped(tail, LanguageSwitch(setup.CleanLanguage));
  if (!NoWriteMode) AppendCapped(tail, "/REPORT " + TailWord(WorkDir + "VIRCLEAN.RPT"));
  return tail;
}
