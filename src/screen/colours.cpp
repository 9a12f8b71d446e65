/*
 * Keeps one shared table of colour numbers that starts all zero and is replaced whole by one of
 * two default sets, both in ColourEntry order.
 */
#include "screen/colours.h"

std::array<uint8_t, kColourEntries> ColourTable{};

namespace {

constexpr std::array<uint8_t, kColourEntries> kColourDefaults{
    0, 3, 11, 15, 9, 1, 3, 15, 15, 3, 1, 0, 3, 7, 1, 15, 1, 8, 7, 15, 4};
constexpr std::array<uint8_t, kColourEntries> kMonochromeDefaults{
    15, 0, 7, 15, 7, 0, 7, 0, 15, 7, 0, 0, 7, 0, 7, 15, 0, 0, 7, 15, 0};

}  // namespace

void SetDefaultColours(bool colourScreen) {
  ColourTable = colourScreen ? kColourDefaults : kMonochromeDefaults;
}

void ResetColours() { ColourTable = {}; }
