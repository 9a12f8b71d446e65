// The shell state the command builders read: the work directory C:\TOOLS\,
// drives A:, B: and C: (the default selection names C:), the default setup,
// a headless screen for the fatal error box.
#pragma once

#include "screen/headless.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "support/dos_tree.h"

class ScannerSetup : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    WorkDir = "C:\\TOOLS\\";
    DriveList = {"A: (FD)", "B: (FD)", "C: (HD)"};
    DriveCount = 3;
    SetDefaultSetup();
    UseHeadlessScreen();
  }
};
