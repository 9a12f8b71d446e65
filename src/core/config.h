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

// The absolute DOS path, in capitals, of the first regular file of that
// name in the current directory or along PATH; "" when there is none.
std::string FindOnPath(std::string_view name);
// A directory search for the path (any attributes) finds an entry.
bool FileExists(std::string_view path);
// Fills DriveList with the drives present and returns their number.
int BuildDriveList();
