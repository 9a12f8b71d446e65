#include "dialogs/viewer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "dialogs/help.h"
#include "dos/files.h"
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
// A row ends at its line's end or the end of the text.
constexpr char kRowEnds[] = {'\r', '\n', kTextEnd, '\0'};
constexpr const char* kViewerHint = " ~F1~ - Help  ~\x18~,~\x19~,~PgUp~,~PgDn~ - Scroll  ~Esc~ - Finished";

// Where each display row starts in the file. The rows are read from the
// file when drawn, so a report of any length costs only its row starts.
struct DisplayText {
  std::string FileName;
  std::deque<uint64_t> RowStarts;
};

struct View {
  const DisplayText& Display;
  ptrdiff_t Count;    // display lines
  ptrdiff_t Visible;  // text rows in use
  ptrdiff_t Top = 1;  // the display line on the first text row, from 1
};

int lastTextRow() { return ScreenRows - 3; }

// A line wider than the window goes on in one more display line; anything
// past twice the width is not shown.
void addDisplayLines(DisplayText& display, uint64_t start, std::string_view line) {
  display.RowStarts.push_back(start);
  if (line.size() > kDisplayWidth) display.RowStarts.push_back(start + kDisplayWidth);
}

// False when there is no file to show. A file too big to index ends the
// program rather than being shown in part.
bool loadDisplayText(std::string_view fileName, DisplayText& display) {
  if (fileName.empty()) return false;
  display.FileName = fileName;
  try {
    return ForEachFileLine(fileName,
                           [&display](uint64_t start, std::string_view line) { addDisplayLines(display, start, line); });
  } catch (const std::bad_alloc&) {
    std::deque<uint64_t>().swap(display.RowStarts);
    FatalError("Out of memory");
  }
}

// A row runs to the end of its line or the width of the window. A file
// changed or gone since it was opened shows what is left of it.
void drawLines(const View& view) {
  const auto first = view.Display.RowStarts.begin() + (view.Top - 1);
  const std::vector<uint64_t> starts(first, first + view.Visible);
  std::vector<std::string> rows;
  if (!ReadFileParts(view.Display.FileName, starts, kDisplayWidth, rows)) rows.assign(starts.size(), std::string());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string& text = rows[i];
    text.resize(std::min(text.find_first_of(kRowEnds), text.size()));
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
  DisplayText display;
  if (!loadDisplayText(fileName, display)) return;
  View view{display, static_cast<ptrdiff_t>(display.RowStarts.size()), ScreenRows - kRowsAroundText};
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
