// DOS packed file dates and times.
#pragma once

#include <cstdint>

// A DOS packed date-time: time in the low half, date in the high half.
struct DosDateTime {
  int Year, Month, Day, Hour, Minute, Second;
};
uint32_t PackDosDateTime(const DosDateTime& when);
DosDateTime UnpackDosDateTime(uint32_t packed);
