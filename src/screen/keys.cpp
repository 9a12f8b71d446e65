#include "screen/keys.h"

namespace {

constexpr int kExtendedBase = kSpecialKey + 128;

// Scan codes 128..140 (F11, F12 and their shifted forms, Ctrl-PgUp, Alt
// digits 9 and 0) did not fit the PC's one-byte code above 128, so they
// were moved to scan code + 6; they keep those codes.
constexpr int kFirstShiftedScanCode = 128;
constexpr int kLastShiftedScanCode = 140;
constexpr int kShiftedScanCodeOffset = 6;

struct ScanRange {
  int first;
  int last;
};

// Scan codes passed on as kSpecialKey + 128 + scan code: Shift-Tab, the Alt
// letters, F1-F10, the cursor block and everything from End upwards.
constexpr ScanRange kPassedScanCodes[] = {
    {15, 15}, {16, 25}, {30, 38}, {44, 50}, {59, 68},
    {71, 73}, {75, 75}, {77, 77}, {79, 127},
};

}  // namespace

int ExtendedKeyFromScanCode(int scanCode) {
  for (const ScanRange& range : kPassedScanCodes) {
    if (scanCode >= range.first && scanCode <= range.last) {
      return kExtendedBase + scanCode;
    }
  }
  if (scanCode >= kFirstShiftedScanCode && scanCode <= kLastShiftedScanCode) {
    return kSpecialKey + scanCode + kShiftedScanCodeOffset;
  }
  return -1;
}
