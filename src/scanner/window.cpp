#include "scanner/window.h"

#include <algorithm>
#include <utility>

#include "dos/paths.h"
#include "dos/pty.h"
#include "screen/backend.h"
#include "screen/cp437.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace {

struct OutputWindow {
  int Left = 1, Top = 1, Right = 1, Bottom = 1;  // 1-based, inclusive
  uint8_t Attr = 7;
  int Col = 1, Row = 1;
  std::string Pending;  // the start of a UTF-8 sequence whose rest has not come yet
};

OutputWindow gWindow;
uint16_t gExitStatus = kExitStatusNotRun;

constexpr uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kReturn = 13;
constexpr int kTabWidth = 8;
// The small square stands for a character the PC set lacks.
constexpr uint8_t kNoGlyph = 0xFE;

void scrollUp() {
  const OutputWindow& w = gWindow;
  ScrollAreaUp(Rect{w.Left, w.Top, w.Right, w.Bottom}, w.Attr);
}

// The cursor goes on after column `written`: beside it, or to the start
// of the next row, scrolling at the bottom. The wrap happens as soon as the
// last column is written.
void advancePast(int written) {
  OutputWindow& w = gWindow;
  if (written < w.Right) {
    w.Col = written + 1;
  } else if (w.Row < w.Bottom) {
    w.Col = w.Left;
    ++w.Row;
  } else {
    scrollUp();
    w.Col = w.Left;
  }
}

void putOrdinary(uint8_t byte) {
  OutputWindow& w = gWindow;
  PutCell(w.Col, w.Row, byte, w.Attr);
  advancePast(w.Col);
}

bool printableAscii(char ch) { return ch >= 0x20 && ch < 0x7F; }

// Plain text, the bulk of what programs write, a row's worth at a time: the
// same cells, wrap and scroll as byte by byte, at a fraction of the cost.
// Pre: the run fits between the cursor and the window's right edge.
void putRun(std::string_view text) {
  OutputWindow& w = gWindow;
  WriteAt(w.Col, w.Row, w.Attr & 15, w.Attr >> 4, text);
  advancePast(w.Col + static_cast<int>(text.size()) - 1);
  GotoXY(w.Col, w.Row);
}

// A decoded character is drawn as its glyph even where its code is a
// control byte (U+266A is code 13): it was text, not a carriage return.
void putGlyph(uint8_t code) {
  putOrdinary(code);
  GotoXY(gWindow.Col, gWindow.Row);
}

// Bytes that never made a whole sequence were CP437 text after all.
void flushPending() {
  for (char ch : std::exchange(gWindow.Pending, {})) PutWindowChar(static_cast<uint8_t>(ch));
}

void putTextByte(uint8_t byte) {
  std::string& pending = gWindow.Pending;
  if (pending.empty() && byte < 0x80) {
    PutWindowChar(byte);
    return;
  }
  pending.push_back(static_cast<char>(byte));
  const Utf8Char decoded = DecodeUtf8(pending);
  if (decoded.Partial) return;
  if (decoded.Length == pending.size()) {
    pending.clear();
    const int code = Cp437FromUnicode(decoded.CodePoint);
    putGlyph(code >= 0 ? static_cast<uint8_t>(code) : kNoGlyph);
    return;
  }
  // This byte broke the sequence: what came before it was CP437 text, and
  // it may start a sequence of its own.
  pending.pop_back();
  flushPending();
  const std::string alone(1, static_cast<char>(byte));
  if (DecodeUtf8(alone).Partial) pending = alone;
  else PutWindowChar(byte);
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

int startError(std::string_view program, std::string& host) {
  if (program.empty() || !DosToHost(program, host)) return kDosFileNotFound;
  return 0;
}

std::string startErrorLine(const OutsideProgram& program, int error) {
  return "Cannot start " + StartErrorText(program, error);
}

}  // namespace

// A program start-up never found has no path to name, only its name.
std::string StartErrorText(const OutsideProgram& program, int error) {
  if (program.Path.empty()) return std::string(program.Name) + ": not found in the current directory or along PATH";
  return std::string(program.Path) + ": " + dosErrorText(error) + " (error " + std::to_string(error) + ")";
}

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

void PutWindowText(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (!gWindow.Pending.empty() || !printableAscii(bytes[at])) {
      putTextByte(static_cast<uint8_t>(bytes[at++]));
      continue;
    }
    const size_t room = static_cast<size_t>(gWindow.Right - gWindow.Col + 1);
    size_t length = 1;
    while (length < room && at + length < bytes.size() && printableAscii(bytes[at + length])) ++length;
    putRun(bytes.substr(at, length));
    at += length;
  }
}

void FlushWindowText() { flushPending(); }

void PutWindowLine(std::string_view text) {
  if (gWindow.Col != gWindow.Left) PutWindowText("\r\n");
  PutWindowText(text);
  PutWindowText("\r\n");
}

bool OpenOutputWindow(int left, int top, int right, int bottom, uint8_t attr) {
  if (right < left || bottom < top || left < 1 || top < 1 || right > ScreenCols || bottom > ScreenRows) return false;
  gWindow = OutputWindow{left, top, right, bottom, attr, 1, 1, {}};
  const CursorState cursor = Cursor();
  int row = std::max(cursor.Row, top), col = std::max(cursor.Col, left);
  row = std::min(row, bottom);
  col = std::min(col, right);
  gWindow.Col = col;
  gWindow.Row = row;
  GotoXY(col, row);
  return true;
}

int RunInWindow(const OutsideProgram& outside, std::string_view tail, int left, int top, int right, int bottom,
                uint8_t attr) {
  if (!OpenOutputWindow(left, top, right, bottom, attr)) return kInvalidWindow;
  const std::string_view program = outside.Path.substr(0, kMaxProgramPath);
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
    io.Output = PutWindowText;
    io.Frame = BackendPresent;
    run = RunOnPty(host, argv, io);
    FlushWindowText();
  }
  gExitStatus = run.ExitStatus;
  if (run.StartResult != 0) PutWindowLine(startErrorLine(outside, run.StartResult));
  return run.StartResult;
}

uint16_t ChildExitStatus() { return gExitStatus; }

void ResetOutputWindow() {
  gWindow = OutputWindow{};
  gExitStatus = kExitStatusNotRun;
}
