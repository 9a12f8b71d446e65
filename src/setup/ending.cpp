#include "setup/ending.h"

#include <cstdlib>
#include <string>

#include "dos/find.h"
#include "dos/paths.h"
#include "screen/backend.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/console.h"
#include "setup/state.h"

namespace {

constexpr int kFatalTextWidth = 60;

// What the scanner and the remover printed went by on a screen that may
// never have been seen; their reports keep it.
// Only a report this run wrote is named: an older one would pass for it.
// Its host path stands beside it, where the user will look for it.
void printReportPlaces() {
  if (NoWriteMode) return;
  const auto show = [](const std::string& path) {
    if (!FileExists(path)) return;
    const std::string host = ShownHostPath(path);
    BulletLine("Report: " + path + (host.empty() ? "" : " (" + host + ")"));
  };
  if (ScanReportWritten) show(WorkDir + "VIRUSCAN.RPT");
  if (CleanReportWritten) show(WorkDir + "VIRCLEAN.RPT");
}

// The first line as an outcome line, those indented under it as they are.
void printWarning(std::string_view warning) {
  const size_t end = warning.find('\n');
  BulletLine(warning.substr(0, end));
  if (end == std::string_view::npos) return;
  for (std::string_view rest = warning.substr(end + 1);;) {
    const size_t next = rest.find('\n');
    ConsoleLine(rest.substr(0, next));
    if (next == std::string_view::npos) return;
    rest.remove_prefix(next + 1);
  }
}

void printBatchOutcome() {
  if (VirusFound) {
    BulletLine("Zorvalink detected one or more virus infections,");
    if (VirusesRemoved) {
      ConsoleLine("  and was probably able to remove them.");
    } else {
      ConsoleLine("  but was unable to remove them.");
      AlarmBeep();
    }
  }
  if (!ScanIncomplete.empty()) {
    BulletLine("The scan did not complete: " + ScanIncomplete);
    if (!VirusFound) AlarmBeep();
  } else if (!VirusFound) {
    BulletLine("Zorvalink did not find any virus infections.");
  }
  // Said where the outcome is read, not only in the report.
  for (const std::string& warning : ScanWarnings) printWarning(warning);
  printReportPlaces();
}

}  // namespace

// The cells go back as the shell found them but are not drawn: leaving the
// alternate screen shows the user's own screen, and a frame painted just
// before would never be seen.
void GiveScreenBack() {
  CursorOn();
  RestoreStartMode();
  RestoreScreen(kDosScreenSlot);
  BackendRelease();
}

void PrintOutcome() {
  GiveScreenBack();
  if (BatchMode) printBatchOutcome();
}

// A virus left behind weighs most, then a scan that checked nothing for
// sure, then a machine that was cleaned.
int OutcomeExitCode() {
  if (!BatchMode) return kExitNormal;
  if (VirusFound && !VirusesRemoved) return kExitVirusesLeft;
  if (!ScanIncomplete.empty()) return kExitScanIncomplete;
  if (VirusFound) return kExitVirusesRemoved;
  return kExitNormal;
}

void FatalError(std::string_view message) {
  const int rowOffset = WindowRowOffset;
  OpenGrowingWindow(Rect{9, rowOffset + 7, 71, rowOffset + 15}, Colour(MessageFore), Colour(MessageBack),
                    kShadowedSingleFrame);
  const auto line = [](int row, std::string_view text) {
    WriteAt(11, row, Colour(MessageFore), Colour(MessageBack), CentreText(text, kFatalTextWidth, ' '));
  };
  line(rowOffset + 9, "A fatal error has occurred!");
  line(rowOffset + 11, message.substr(0, 255));
  line(rowOffset + 13, "Press any key to exit Zorvalink and return to DOS");
  GetKey();
  PrintOutcome();
  // Said again where it stays readable once the screen is gone.
  ErrorLine("Zorvalink: a fatal error has occurred: " + std::string(message.substr(0, 255)));
  std::exit(kExitFatal);
}

// The terminal has one sound: the four rising tones become one bell.
void AlarmBeep() { BackendBell(); }
