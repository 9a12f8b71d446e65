// The option labels and the menu item text of every option.
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup.h"

std::string OnOffLabel(uint8_t flag);
std::string MemoryScanLabel(const SetupRecord& setup = CurrentSetup);
std::string CheckCodesLabel(uint8_t value);
std::string TargetLabel(uint8_t value);

// Every option that has a menu item.
enum class SetupOption {
  ScanDataFiles,
  MemoryScanType,
  CheckCodes,
  ScanOverlays,
  RemoveInfected,
  CompleteMemoryScan,
  ScanInsideLzexe,
  ScanInsidePklite,
  ScanSubdirectories,
  AutorunClean,
  UseExternalScanFile,
  ScanBootSector,
  ScanMultipleFloppies,
  SkipFilenameDisplay,
  BeepOnVirus,
  CleanDataFiles,
  CleanOverlays,
  CleanBootSector,
  CleanMultipleFloppies,
  UseExternalRdFile,
  ScanTarget,
  CleanTarget,
  ScanLanguage,
  CleanLanguage,
  VirusName,
};

// The item text: the option's prefix (its hot letter marked with "~")
// followed by the value's label.
std::string OptionItemText(SetupOption option, const SetupRecord& setup = CurrentSetup);

// Moves the option one step along its cycle. The virus name is edited,
// not cycled: it is left alone.
void CycleOption(SetupOption option, SetupRecord& setup = CurrentSetup);
