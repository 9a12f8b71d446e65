// Configuration, program locations and the current setup at start-up.
#pragma once

#include <string>
#include <string_view>

// Colours, the configuration file, the program and work directories, the
// outside programs, the drive list and the current setup. May end the
// program (batch setup missing or unreadable) before anything is drawn.
void LoadConfiguration();

// The colour table's entries into the menu, pick-list and help settings,
// with the frame style and marks the program uses.
void CopyColoursToEngines();

// Fills DriveList with the drives present and returns their number.
int BuildDriveList();
