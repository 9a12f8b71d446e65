#include "scanner/memcheck.h"

#include "scanner/contact.h"
#include "scanner/runbox.h"
#include "scanner/window.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/state.h"

namespace {

constexpr uint16_t kVirusFoundStatus = 1;
constexpr int kMemoryHelp = 121;
constexpr const char* kMemoryTail = "NUL /M /BELL /CHKHI";

WarningBox memoryBox() {
  WarningBox box{9, 5, 71, 20, 11, 60,
                 {{6, "A virus was found in memory!"},
                  {8, "Zorvalink will not let you continue with the virus active"},
                  {9, "in memory. You should at this point turn off you computer"},
                  {10, "and reboot from a clean, writeprotected DOS diskette, then"},
                  {11, "rerun Zorvalink to search and remove the virus infection."},
                  {12, "Press F1 for more help."},
                  {15, "If you feel insecure, please contact"}},
                 kMemoryHelp};
  for (const BoxLine& line : ContactLines(16)) box.Lines.push_back(line);
  return box;
}

}  // namespace

// Without a scanner there is nothing to ask. A scanner that could not be
// started has checked nothing: its error stays in the window until a key,
// and the shell goes on.
bool CheckMemory() {
  if (ScanProgram.empty()) return true;
  OpenRunWindow();
  WriteChars(4, WindowRowOffset + 4, "Checking memory for resident viruses");
  PlaceRunCursor();
  ShowStatus(" Searching memory for known viruses - Please wait...");
  const int started = RunInOutputRectangle(ScanExe(), kMemoryTail);
  bool clean = true;
  if (started != 0) {
    WaitAndCloseRunWindow();
    return true;
  }
  if (ChildExitStatus() == kVirusFoundStatus) {
    ShowWarningBox(memoryBox());
    // The shell ends here: a batch run must not call the machine clean.
    VirusFound = true;
    VirusesRemoved = false;
    clean = false;
  }
  CloseWindow();
  return clean;
}
