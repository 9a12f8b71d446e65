// The index of the scanner's virus list, and picking a virus tag from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "screen/keys.h"

// A tag in the index: its brackets and at most eight characters between them.
constexpr size_t kVirusIndexTagLength = 10;

// The virus tag dialog's hint when F3 picks from the list.
extern const char* const kVirusTagHint;

// The number of tags of the index last built or loaded.
extern size_t VirusIndexCount;
// No index built or loaded, for tests.
void ResetVirusIndex();

// Indexes the removable viruses of VIRLIST.TXT into WorkDir + "ZORVALIN.VIR"
// and stores the list's time in the setup. Builds nothing in no-write mode
// or without a list.
void BuildVirusIndex();
// "GENERIC" and then every tag of the index, rebuilt first when the list is
// newer than the index.
std::vector<std::string> LoadVirusList();
// The tag field's hook: F1 shows the tag's help, F3 picks a tag into
// VirusTagEdit.
void VirusPickerHook(KeyCode& key, int& targetField, int& action);
