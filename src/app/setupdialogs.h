// The Save Setup and Load Setup dialogs.
#pragma once

void SaveSetupDialog();
void LoadSetupDialog();
