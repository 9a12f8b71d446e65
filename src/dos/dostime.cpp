/*
 * Packs calendar fields into one 32-bit number by clamping and shifting, splits them out again,
 * and formats host times through the C library.
 */
#include "dos/dostime.h"

#include <ctime>

#include <algorithm>

// Years outside 1980..2107 do not fit the seven bits; they are clamped.
uint32_t PackDosDateTime(const DosDateTime& when) {
  const auto field = [](int value, int low, int high) { return static_cast<uint32_t>(std::clamp(value, low, high)); };
  // Seconds are halved to fit five bits, so an odd one is lost: 13:45:31 stores 15 and unpacks as
  // 13:45:30.
  const uint32_t time = field(when.Hour, 0, 23) << 11 | field(when.Minute, 0, 59) << 5 | field(when.Second, 0, 59) / 2;
  const uint32_t date = (field(when.Year, 1980, 2107) - 1980) << 9 | field(when.Month, 1, 12) << 5 | field(when.Day, 1, 31);
  return date << 16 | time;
}

DosDateTime UnpackDosDateTime(uint32_t packed) {
  const uint32_t time = packed & 0xFFFF, date = packed >> 16;
  return DosDateTime{static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
                     static_cast<int>(date & 31), static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                     static_cast<int>((time & 31) * 2)};
}

std::string LocalTimeText(int64_t seconds, const char* format) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[64];
  // strftime also returns 0 when the result does not fit the 64 bytes, so an overlong format gives
  // the fallback text too.
  if (!localtime_r(&when, &local) || std::strftime(text, sizeof text, format, &local) == 0) return "an unknown date";
  return text;
}
