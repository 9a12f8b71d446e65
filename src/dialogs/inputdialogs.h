// Dialogs for the text-valued options of the setup.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kVirusTagLength = 10;

// The virus tag being edited; the virus picker writes its choice here.
extern std::string VirusTagEdit;
// No tag being edited, for tests.
void ResetInputDialogs();

void EditScanPath();
void EditCleanPath();
void EditExternalRdFileName();
void EditScanExtensions();
void EditCleanExtensions();
void EditVirusName();
