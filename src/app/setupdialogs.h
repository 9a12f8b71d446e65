// The Save Setup and Load Setup dialogs.
#pragma once

void SaveSetupDialog();
// Replaces the current setup with a setup file the user picks; the caller
// brings the menus in line afterwards.
void LoadSetupDialog();
