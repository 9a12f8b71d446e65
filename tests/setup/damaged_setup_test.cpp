// Any 338 bytes from a setup file must load, show in the menus and become
// command tails without reading past a field.
#include <gtest/gtest.h>

#include <random>

#include "app/reset.h"
#include "menu/engine.h"
#include "menu/tree.h"
#include "scanner/avcommand.h"
#include "scanner/cleancommand.h"
#include "scanner/scancommand.h"
#include "screen/headless.h"
#include "setup/labels.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

// Builds the menus and the three command tails from random setup bytes and checks that each text
// keeps its length limit.
TEST(DamagedSetup, AnyBytesGiveBoundedTextsAndTails) {
  ResetShell();
  UseHeadlessScreen();
  NoWriteMode = true;  // tails only, nothing written
  WorkDir = "C:\\TOOLS\\";
  DriveCount = 3;
  DriveList = {"A: (FD)", "B: (FD)", "C: (HD)"};
  for (unsigned seed : {1u, 2u, 3u, 255u, 4096u}) {
    // The standard fixes this generator's sequence for a given seed, so a failure repeats with the
    // seed shown in its message.
    std::mt19937 random(seed);
    uint8_t bytes[kSetupRecordSize];
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // One round uses all 0xFF instead, which gives each text field a length byte of 255, far
    // beyond its room.
    if (seed == 255u) std::fill(std::begin(bytes), std::end(bytes), 0xFF);
    CurrentSetup = SetupFromBytes(bytes);
    MenuInit();
    // Must come before the checks: building the tree is what brings a stray ScanLanguage back to 0
    // to 2.
    BuildMenuTree(nullptr, nullptr);
    for (uint16_t n = 1; n <= ScanOptionsTopic.Count; ++n)
      EXPECT_LE(MenuPickAt(ScanOptionsTopic, n)->Text.size(), kMaxPickText) << seed;
    EXPECT_LE(OptionItemText(SetupOption::VirusName).size(), 28u) << seed;
    EXPECT_LE(CurrentSetup.ScanLanguage, 2) << "corrected when the tree is built";
    EXPECT_LE(BuildScanCommand().size(), 255u) << seed;
    EXPECT_LE(BuildCleanCommand().size(), 255u) << seed;
    // No tail at all is acceptable and counts as an empty one.
    EXPECT_LE(AvCommandTail("/AV").value_or("").size(), 255u) << seed;
  }
}

}  // namespace
