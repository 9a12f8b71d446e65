/*
 * Checks the packed DOS time, its clamped years and the text made from host times.
 */
#include "dos/dostime.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(DosDateTime, PacksTimeLowAndDateHigh) {
  // Years count from 1980 and seconds in pairs, so 1994 is stored as 14 and 58 as 29.
  const uint32_t packed = PackDosDateTime({1994, 3, 15, 13, 45, 58});
  EXPECT_EQ(packed & 0xFFFF, (13u << 11) | (45u << 5) | 29u);
  EXPECT_EQ(packed >> 16, (14u << 9) | (3u << 5) | 15u);
  const DosDateTime back = UnpackDosDateTime(packed);
  EXPECT_EQ(back.Year, 1994);
  EXPECT_EQ(back.Second, 58);
}

TEST(DosDateTime, YearsOutsideTheRangeAreClamped) {
  EXPECT_EQ(UnpackDosDateTime(PackDosDateTime({1970, 1, 1, 0, 0, 0})).Year, 1980);
  EXPECT_EQ(UnpackDosDateTime(PackDosDateTime({2200, 1, 1, 0, 0, 0})).Year, 2107);
}

// A record may hold any number: a time the host cannot show is said so.
TEST(LocalTimeText, ShowsATimeOrSaysItIsUnknown) {
  // 400 days after the epoch is 1971 in any time zone.
  EXPECT_EQ(LocalTimeText(400LL * 24 * 60 * 60, "%Y"), "1971");
  EXPECT_EQ(LocalTimeText(INT64_MAX, "%Y-%m-%d"), "an unknown date");
}

}  // namespace
