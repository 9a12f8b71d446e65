// Dialogs for the text-valued options of the setup.
#pragma once

void EditScanPath();
void EditCleanPath();
void EditExternalRdFileName();
void EditScanExtensions();
void EditCleanExtensions();
void EditVirusName();
