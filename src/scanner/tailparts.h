// Pieces that several command tails share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/tailword.h"
#include "setup/setup.h"

constexpr size_t kMaxTailLength = 255;

// Appends what fits within 255 characters; the rest is dropped.
void AppendCapped(std::string& text, std::string_view more);

// "/E " and each whole three-character extension followed by a blank; one or
// two characters left over are ignored.
std::string OverlaySwitch(const PascalString<9>& extensions);
// The drive list entries («C: (HD)») whose positions are selected, in order.
std::vector<std::string> SelectedDriveEntries(const uint8_t (&drives)[kDriveSlots]);
// «C: » for each selected position of the drive list, back to back.
std::string DriveTargetText(const uint8_t (&drives)[kDriveSlots]);
// "/FR", "/SP" or nothing.
std::string LanguageSwitch(uint8_t language);
// "/NOMEM", "/CHKHI" or nothing.
std::string MemoryScanSwitch(const SetupRecord& setup);
// The target as the remover and the validation-code functions take it:
// ".\ ", the path and a blank, or the selected drives. Memory only is left
// to the caller.
std::string PathOrDrivesTarget(uint8_t target, const PascalString<72>& path,
                               const uint8_t (&drives)[kDriveSlots]);
