#include "dialogs/viewer.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "dialogs/help.h"
#include "dos/pathsearch.h"
#include "dos/textfile.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "setup/ending.h"
#include "setup/state.h"

namespace {

constexpr size_t kDisplayWidth = 78;
constexpr int kWindowTopRow = 4;
constexpr int kFirstTextRow = 5;
constexpr int kTextCol = 2;
// Rows of the screen that are not text rows: four above (the frame's top
// the last of them), the frame's bottom, the row below it and the status line.
constexpr int kRowsAroundText = 7;
constexpr uint16_t kVirusListHelp = 46;
constexpr uint16_t kScanReportHelp = 47;
constexpr uint16_t kCleanReportHelp = 48;
constexpr const char* kViewerHint = " ~F1~ - Help  ~\x18~,~\x19~,~PgUp~,~PgDn~ - Scroll  ~Esc~ - Finished";

using DisplayLines = std::vector<std::string>;

struct View {
  const DisplayLines& Lines;
  ptrdiff_t Count;    // display lines
  ptrdiff_t Visible;  // text rows in use
  ptrdiff_t Top = 1;  // the display line on the first text row, from 1
};

int lastTextRow() { return ScreenRows - 3; }

// A line wider than the window goes on in one more display line; anything
// past twice the width is not shown.
void addDisplayLines(std::string_view line, DisplayLines& display) {
  display.emplace_back(line.substr(0, kDisplayWidth));
  if (line.size() > kDisplayWidth) display.emplace_back(line.substr(kDisplayWidth, kDisplayWidth));
}

// False when there is no file to show. A file too big to hold in memory
// ends the program rather than being shown in part.
bool loadDisplayLines(std::string_view fileName, DisplayLines& display) {
  if (fileName.empty()) return false;
  try {
    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) return false;
    for (const std::string& line : lines) addDisplayLines(line, display);
  } catch (const std::bad_alloc&) {
    DisplayLines().swap(display);
    FatalError("Out of memory");
  }
  return true;
}

void drawLines(const View& view) {
  for (ptrdiff_t i = 0; i < view.Visible; ++i) {
    std::string text = view.Lines[static_cast<size_t>(view.Top - 1 + i)];
    text.resize(kDisplayWidth, ' ');
    WriteChars(kTextCol, kFirstTextRow + static_cast<int>(i), text);
  }
}

void drawMark(int row, bool shown, uint8_t mark) {
  const uint8_t ch = shown ? mark : VerticalFrameChar(kShadowedSingleFrame);
  WriteChars(kScreenCols, row, std::string(1, static_cast<char>(ch)));
}

void drawScrollMarks(const View& view) {
  drawMark(kFirstTextRow, view.Top > 1, kUpMark);
  drawMark(lastTextRow(), view.Top + view.Visible - 1 < view.Count, kDownMark);
}

void clampTop(View& view) {
  if (view.Top < 1) view.Top = 1;
  if (view.Top + view.Visible - 1 > view.Count) view.Top = view.Count - view.Visible + 1;
}

// False once the view is finished.
bool viewKey(View& view, KeyCode key, uint16_t helpTopic) {
  switch (key) {
    case kKeyEsc: return false;
    case kKeyUp:
    case kKeyMouseUp: --view.Top; break;
    case kKeyDown:
    case kKeyMouseDown: ++view.Top; break;
    case kKeyPgUp: view.Top -= view.Visible - 2; break;
    case kKeyPgDn: view.Top += view.Visible - 2; break;
    case kKeyHome: view.Top = 1; break;
    case kKeyEnd: view.Top = view.Count - view.Visible + 1; break;
    case kKeyF1: ShowHelp(helpTopic); break;
    default: break;
  }
  clampTop(view);
  drawScrollMarks(view);
  return true;
}

void openViewWindow() {
  const int fore = Colour(MessageFore), back = Colour(MessageBack);
  OpenWindow(Rect{1, kWindowTopRow, kScreenCols, ScreenRows - 2}, fore, back, kShadowedSingleFrame);
  SetAreaColour(Rect{kTextCol, kFirstTextRow, kScreenCols - 1, lastTextRow()}, fore, back);
}

std::string reportPath(const char* name) { return WorkDir + name; }

}  // namespace

void ViewTextFile(std::string_view fileName, uint16_t helpTopic) {
  DisplayLines lines;
  if (!loadDisplayLines(fileName, lines)) return;
  View view{lines, static_cast<ptrdiff_t>(lines.size()), ScreenRows - kRowsAroundText};
  if (view.Visible > view.Count) view.Visible = view.Count;

  openViewWindow();
  ShowStatus(kViewerHint);
  drawScrollMarks(view);
  bool running = true;
  while (running) {
    drawLines(view);
    running = viewKey(view, GetKey(), helpTopic);
  }
  CloseWindow();
  ShowStatus(kMainMenuHint);
}

void ViewVirusList() { ViewTextFile(FindOnPath("VIRLIST.TXT"), kVirusListHelp); }

void ViewScanReport() { ViewTextFile(reportPath("VIRUSCAN.RPT"), kScanReportHelp); }

void ViewCleanReport() { ViewTextFile(reportPath("VIRCLEAN.RPT"), kCleanReportHelp); }
