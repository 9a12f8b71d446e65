// The text record kept beside each quarantined file: one key=value a line,
// the texts percent-encoded so that any byte of a host path survives and the
// file itself holds only printable ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "outside/quarantine/quarantine.h"

// A record holds three short texts and a few numbers; anything longer is damage.
constexpr size_t kMaxQuarantineRecordBytes = 64 * 1024;

std::string QuarantineRecordText(const QuarantineEntry& entry);
// Fills every field but Number, Damaged and Problem; false, with why, when
// the text is not a whole record or any field is out of its range.
bool ParseQuarantineRecord(std::string_view text, QuarantineEntry& entry, std::string& problem);
