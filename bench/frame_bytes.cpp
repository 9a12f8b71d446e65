// The bytes the terminal gets for what the user does, against the fewest a
// careful encoder could send for the same cells. The shell runs its own
// start-up and menus with scripted keys; every frame goes through the real
// encoder and through the reference below. Bytes do not vary from run to
// run, so one run is enough. Usage: zorvalink_bench_frames
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/startup.h"
#include "screen/backend.h"
#include "screen/colours.h"
#include "screen/cp437.h"
#include "screen/encoder.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "setup/setup.h"
#include "setup/state.h"

namespace {

size_t digits(int n) { return std::to_string(n).size(); }
// A CSI with one count that may go unsaid when it is 1.
size_t csiCost(int count) { return 3 + (count == 1 ? 0 : digits(count)); }

// The fewest bytes for the same changes, changed cells taken in reading
// order: a colour change sends only the codes that differ, and a blank cell
// asks only for its background; a move is the cheapest of an absolute
// position, a row or column move (counted, by line feeds, backspaces or a
// reverse index), a carriage return, and writing over unchanged cells that
// need no other colour. Kept apart from the shell's encoder on purpose.
class Reference {
 public:
  size_t Frame(const Cell* cells, int rows, const CursorState& cursor) {
    size_t bytes = 0;
    const bool everything = shown_.size() != static_cast<size_t>(rows * kScreenCols);
    if (everything) {
      bytes += std::strlen("\x1b[m\x1b[H\x1b[2J");
      shown_.assign(static_cast<size_t>(rows * kScreenCols), Cell{});
      fore_ = back_ = 0;
      row_ = col_ = 1;
    }
    for (int i = 0; i < rows * kScreenCols; ++i) {
      const Cell cell = cells[i];
      Cell& shown = shown_[static_cast<size_t>(i)];
      if (!everything && cell.Char == shown.Char && cell.Attr == shown.Attr) continue;
      const int row = i / kScreenCols + 1, col = i % kScreenCols + 1;
      bytes += moveCost(row, col);
      bytes += colourCost(cell);
      bytes += std::strlen(Cp437Glyph(cell.Char));
      shown = cell;
      row_ = row;
      col_ = col < kScreenCols ? col + 1 : 0;
    }
    const bool visible = cursor.Shape != CursorShape::Hidden && cursor.Row <= rows;
    if (!visible) {
      if (shape_ != CursorShape::Hidden) bytes += std::strlen("\x1b[?25l");
    } else {
      bytes += moveCost(cursor.Row, cursor.Col);
      row_ = cursor.Row;
      col_ = cursor.Col;
      if (shape_ != cursor.Shape) bytes += std::strlen("\x1b[2 q\x1b[?25h");
    }
    shape_ = visible ? cursor.Shape : CursorShape::Hidden;
    return bytes;
  }

 private:
  static int foreOf(uint8_t attr) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ((attr & 8) ? 90 : 30) + ansi[attr & 7];
  }
  static int backOf(uint8_t attr) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ((attr & 0x80) ? 100 : 40) + ansi[(attr >> 4) & 7];
  }
  static bool blank(uint8_t ch) { return std::strcmp(Cp437Glyph(ch), " ") == 0; }

  size_t colourCost(const Cell& cell) {
    const int fore = foreOf(cell.Attr), back = backOf(cell.Attr);
    const bool foreMatters = !blank(cell.Char);
    std::vector<int> codes;
    if (foreMatters && fore != fore_) codes.push_back(fore);
    if (back != back_) codes.push_back(back);
    if (foreMatters) fore_ = fore;
    back_ = back;
    if (codes.empty()) return 0;
    size_t bytes = 3 + codes.size() - 1;
    for (int code : codes) bytes += digits(code);
    return bytes;
  }

  // Bytes to write cells [from, to) of a row again, or a lot when one needs
  // another colour.
  size_t overwriteCost(int row, int from, int to) const {
    size_t bytes = 0;
    for (int col = from; col < to; ++col) {
      const Cell& cell = shown_[static_cast<size_t>((row - 1) * kScreenCols + col - 1)];
      if (backOf(cell.Attr) != back_ || (!blank(cell.Char) && foreOf(cell.Attr) != fore_)) return 1000;
      bytes += std::strlen(Cp437Glyph(cell.Char));
    }
    return bytes;
  }

  size_t verticalCost(int from, int to) const {
    if (from == to) return 0;
    size_t best = csiCost(to);
    if (to > from) best = std::min({best, csiCost(to - from), static_cast<size_t>(to - from)});
    else best = std::min({best, csiCost(from - to), from - to == 1 ? size_t{2} : best});
    return best;
  }

  size_t horizontalCost(int row, int from, int to) const {
    if (from == to) return 0;
    size_t best = csiCost(to);
    if (to == 1) best = 1;
    if (to > from) best = std::min({best, csiCost(to - from), overwriteCost(row, from, to)});
    else best = std::min({best, csiCost(from - to), static_cast<size_t>(from - to), 1 + overwriteCost(row, 1, to)});
    return best;
  }

  size_t moveCost(int row, int col) const {
    if (row == row_ && col == col_) return 0;
    size_t best = row == 1 && col == 1 ? 3 : col == 1 ? 3 + digits(row) : 4 + digits(row) + digits(col);
    if (col_ == 0) best = std::min(best, 1 + verticalCost(row_, row) + horizontalCost(row, 1, col));
    else best = std::min(best, verticalCost(row_, row) + horizontalCost(row, col_, col));
    return best;
  }

  std::vector<Cell> shown_;
  int fore_ = 0, back_ = 0;
  int row_ = 1, col_ = 1;  // col 0: past the last column
  CursorShape shape_ = CursorShape::Underline;
};

struct Step {
  const char* name;
  KeyCode key;  // the key that ends the step
  double goalRatio;     // at most this many times the reference; 0 for none
  size_t goalBytes;     // at most this many bytes; 0 for none
};

// What the user does, and what each step may cost. The byte goals are what
// the shell already sent when they were set.
const Step kSteps[] = {
    {"start: the desktop and the first menu", kKeyRight, 1.07, 5545},
    {"the next menu (Right)", kKeyDown, 0, 0},
    {"a menu step (Down)", kKeyUp, 0, 98},
    {"back (Up)", 'o', 0, 0},
    {"opening ScanOptionsTopic", kKeyEsc, 1.10, 1946},
    {"closing it (Esc)", kKeyAltX, 0, 0},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

struct Totals {
  size_t Shell = 0, Reference = 0;
};

FrameEncoder gEncoder;
Reference gReference;
Totals gSteps[kStepCount + 1];  // the last: after Alt-X, until the terminal is given back
size_t gStep = 0;
std::vector<Cell> gScanOptionsScreen;

void present() {
  std::string out;
  gEncoder.Encode(ScreenCells(), ScreenCols, ScreenRows, Cursor(), out);
  gSteps[gStep].Shell += out.size();
  gSteps[gStep].Reference += gReference.Frame(ScreenCells(), ScreenRows, Cursor());
}

bool readKey(int timeoutMs, DecodedKey& key) {
  if (timeoutMs >= 0 || gStep >= kStepCount) return false;
  if (kSteps[gStep].key == kKeyEsc) gScanOptionsScreen.assign(ScreenCells(), ScreenCells() + ScreenRows * kScreenCols);
  key = DecodedKey{kSteps[gStep].key};
  ++gStep;
  return true;
}

void nothing() {}
void pauseNothing(int) {}
int normalRows() { return kNormalRows; }
bool colour() { return true; }
int noInput() { return -1; }
ScreenSize normalSize() { return ScreenSize{kScreenCols, kNormalRows}; }

void printLine(const char* name, size_t shell, size_t reference, double goalRatio, size_t goalBytes) {
  std::printf("  %-40s %6zu B  reference %6zu B  ratio %.3f", name, shell, reference,
              reference ? static_cast<double>(shell) / static_cast<double>(reference) : 0.0);
  if (goalRatio > 0 && goalBytes > 0) std::printf("   goal <= %.2fx and <= %zu B", goalRatio, goalBytes);
  else if (goalRatio > 0) std::printf("   goal <= %.2fx", goalRatio);
  else if (goalBytes > 0) std::printf("   goal <= %zu B", goalBytes);
  std::printf("\n");
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zl-frames-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  setenv("ZORVALIN", dir.c_str(), 1);
  ResetShellState();
  ProgramArguments.clear();
  SetDefaultSetup();
  SetDefaultColours(true);
  UseHeadlessScreen(kNormalRows);
  InstallBackend(ScreenBackend{present, readKey, nothing, pauseNothing, normalRows, colour, nothing, nothing, nothing,
                               noInput, normalSize});
  // The shell's own console lines are not what is measured.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  std::freopen("/dev/null", "w", stdout);
  RunMainSequence();
  std::fflush(stdout);
  dup2(console, STDOUT_FILENO);
  close(console);
  if (gStep < kStepCount) std::fprintf(stderr, "the shell stopped reading keys after %zu steps\n", gStep);

  std::printf("Bytes to the terminal, shell against the reference encoder:\n");
  for (size_t i = 0; i < kStepCount; ++i)
    printLine(kSteps[i].name, gSteps[i].Shell, gSteps[i].Reference, kSteps[i].goalRatio, kSteps[i].goalBytes);
  std::printf("  %-40s %6zu B  (frames after Alt-X; the leave sequence follows)   goal 0 B\n", "leaving (Alt-X)",
              gSteps[kStepCount].Shell);
  if (!gScanOptionsScreen.empty()) {
    FrameEncoder fresh;
    Reference reference;
    std::string out;
    fresh.Encode(gScanOptionsScreen.data(), kScreenCols, kNormalRows, CursorState{1, 26, CursorShape::Hidden}, out);
    printLine("full 80 x 25 repaint (ScanOptionsTopic open)", out.size(),
              reference.Frame(gScanOptionsScreen.data(), kNormalRows, CursorState{1, 26, CursorShape::Hidden}), 1.05,
              0);
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
