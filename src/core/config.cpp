#include "core/config.h"

#include "core/colours.h"
#include "core/setup.h"
#include "core/setupfile.h"
#include "core/state.h"
#include "dos/files.h"

// Placeholder until configuration and program locations are read: the
// colour defaults, the current directory as program and work directory, and
// the automatic setup or the defaults.
void LoadConfiguration() {
  SetDefaultColours(ColourScreen);
  ProgramDir = ".\\";
  if (WorkDir.empty()) WorkDir = ProgramDir;
  if (!ReadSetupFile(WorkDir + "ZORVALIN.DTP", CurrentSetup)) SetDefaultSetup();
  if (!FileExists(ProgramDir + "ZORVALIN.DAT")) CurrentSetup.UseExternalScanFile = 0;
}

// Placeholder until the search along PATH exists: nothing is found.
std::string FindOnPath(std::string_view) { return {}; }

bool FileExists(std::string_view path) { return PathExists(path); }
