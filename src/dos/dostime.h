// DOS packed file dates and times.
#pragma once

#include <cstdint>
#include <string>

// A DOS packed date-time: time in the low half, date in the high half.
struct DosDateTime {
  int Year, Month, Day, Hour, Minute, Second;
};
uint32_t PackDosDateTime(const DosDateTime& when);
DosDateTime UnpackDosDateTime(uint32_t packed);

// A host time (seconds since 1970) in local time, in a strftime `format`;
// "an unknown date" for a time the host cannot show, as a damaged record
// may hold.
std::string LocalTimeText(int64_t seconds, const char* format);
