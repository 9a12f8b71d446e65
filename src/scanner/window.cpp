#include "scanner/window.h"

#include <algorithm>

#include "dos/paths.h"
#include "dos/pty.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace {

struct OutputWindow {
  int Left = 1, Top = 1, Right = 1, Bottom = 1;  // 1-based, inclusive
  uint8_t Attr = 7;
  int Col = 1, Row = 1;
};

OutputWindow gWindow;
uint16_t gExitStatus = kExitStatusNotRun;

constexpr uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kReturn = 13;
constexpr int kTabWidth = 8;

void scrollUp() {
  const OutputWindow& w = gWindow;
  ScrollAreaUp(Rect{w.Left, w.Top, w.Right, w.Bottom}, w.Attr);
}

// The wrap happens as soon as the last column is written.
void putOrdinary(uint8_t byte) {
  OutputWindow& w = gWindow;
  PutCell(w.Col, w.Row, byte, w.Attr);
  if (w.Col < w.Right) {
    ++w.Col;
  } else if (w.Row < w.Bottom) {
    w.Col = w.Left;
    ++w.Row;
  } else {
    scrollUp();
    w.Col = w.Left;
  }
}

const char* dosErrorText(int error) {
  switch (error) {
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosAccessDenied: return "access denied";
    case kDosNotEnoughMemory: return "not enough memory";
    case kDosBadFormat: return "bad format";
    default: return "cannot start";
  }
}

void putText(std::string_view text) {
  for (char ch : text) PutWindowChar(static_cast<uint8_t>(ch));
}

int startError(std::string_view program, std::string& host) {
  if (program.empty() || !DosToHost(program, host)) return kDosFileNotFound;
  return 0;
}

}  // namespace

std::vector<std::string> TailWords(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char ch : tail) {
    if (ch == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((ch == ' ' || ch == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(ch);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

void PutWindowChar(uint8_t byte) {
  OutputWindow& w = gWindow;
  switch (byte) {
    case kBell: Beep(); return;
    case kBackspace:
      if (w.Col > w.Left) {
        --w.Col;
        PutCell(w.Col, w.Row, ' ', w.Attr);
      }
      break;
    case kTab: {
      const int blanks = kTabWidth - (w.Col - w.Left) % kTabWidth;
      for (int i = 0; i < blanks; ++i) putOrdinary(' ');
      break;
    }
    case kLineFeed:
      if (w.Row == w.Bottom) scrollUp();
      else ++w.Row;
      break;
    case kReturn: w.Col = w.Left; break;
    default: putOrdinary(byte); break;
  }
  GotoXY(w.Col, w.Row);
}

bool OpenOutputWindow(int left, int top, int right, int bottom, uint8_t attr) {
  if (right < left || bottom < top || left < 1 || top < 1 || right > kScreenCols || bottom > ScreenRows) return false;
  gWindow = OutputWindow{left, top, right, bottom, attr, 1, 1};
  const CursorState cursor = Cursor();
  int row = std::max(cursor.Row, top), col = std::max(cursor.Col, left);
  row = std::min(row, bottom);
  col = std::min(col, right);
  gWindow.Col = col;
  gWindow.Row = row;
  GotoXY(col, row);
  return true;
}

int RunInWindow(std::string_view program, std::string_view tail, int left, int top, int right, int bottom,
                uint8_t attr) {
  if (!OpenOutputWindow(left, top, right, bottom, attr)) return kInvalidWindow;
  program = program.substr(0, kMaxProgramPath);
  tail = tail.substr(0, kMaxCommandTail);
  std::string host;
  ChildRun run{startError(program, host), kExitStatusNotRun};
  if (run.StartResult == 0) {
    std::vector<std::string> argv{std::string(program)};
    for (std::string& word : TailWords(tail)) argv.push_back(std::move(word));
    PtyIo io;
    io.Columns = right - left + 1;
    io.Rows = bottom - top + 1;
    io.InputFd = BackendRawInputFd();
    io.Output = [](std::string_view bytes) {
      for (char ch : bytes) PutWindowChar(static_cast<uint8_t>(ch));
    };
    io.Frame = BackendPresent;
    run = RunOnPty(host, argv, io);
  }
  gExitStatus = run.ExitStatus;
  if (run.StartResult != 0) {
    putText("Cannot start " + std::string(program) + ": " + dosErrorText(run.StartResult) + " (error " +
            std::to_string(run.StartResult) + ")\r\n");
  }
  return run.StartResult;
}

uint16_t ChildExitStatus() { return gExitStatus; }
