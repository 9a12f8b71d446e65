#include "screen/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "screen/backend.h"
#include "screen/encoder.h"
#include "screen/glyphs.h"
#include "screen/hangup.h"
#include "screen/services.h"
#include "screen/video.h"

namespace {

constexpr int kEscapeTimeoutMs = 30;
constexpr int kMinCols = kScreenCols;
constexpr int kMinRows = kNormalRows;

// Leaving: plain colours, cursor shown in the terminal's own shape, mouse
// reports off, main screen back.
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1000l\x1b[?1006l\x1b[?1049l";
// Entering: the alternate screen, cleared, cursor hidden, mouse presses and
// the wheel reported in SGR form.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[?1000h\x1b[?1006h";

struct TerminalState {
  std::string ProgramName;
  termios Original{};
  bool HaveOriginal = false;
  bool Colour = true;
  int Cols = 80;
  int Rows = 25;
  FrameEncoder Encoder;
  bool ShowingTooSmall = false;
  std::string Input;  // bytes read but not yet decoded
};

TerminalState gTerm;
// Changed from signal handlers.
volatile sig_atomic_t gActive = 0;    // the program owns the terminal
volatile sig_atomic_t gInScreen = 0;  // raw mode and alternate screen are on
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gRepaint = 0;

void writeAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void writeAll(std::string_view text) { writeAll(text.data(), text.size()); }

// Only async-signal-safe calls: this runs from signal handlers too.
void leaveScreen() {
  if (!gInScreen) return;
  gInScreen = 0;
  writeAll(kLeaveSequence, sizeof kLeaveSequence - 1);
  if (gTerm.HaveOriginal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerm.Original);
}

void enterScreen() {
  termios raw = gTerm.Original;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  writeAll(kEnterSequence, sizeof kEnterSequence - 1);
  gInScreen = 1;
  gRepaint = 1;
}

bool querySize(int& cols, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  cols = size.ws_col;
  rows = size.ws_row;
  return true;
}

void readSize() { querySize(gTerm.Cols, gTerm.Rows); }

// The terminal has been resized since its size was last read, and its
// signal may not have been handled yet.
bool sizeChangedUnseen() {
  int cols = 0, rows = 0;
  return querySize(cols, rows) && (cols != gTerm.Cols || rows != gTerm.Rows);
}

// The signal stays blocked while its handler runs, so the raise takes
// effect, with the default action, as soon as the handler returns.
void onFatal(int sig) {
  leaveScreen();
  signal(sig, SIG_DFL);
  raise(sig);
}

void onStop(int) {
  const int savedErrno = errno;
  leaveScreen();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction again {};
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  // An orphaned process group is never stopped: the raise returns at once
  // and no SIGCONT follows, so take the screen back here.
  if (gActive && !gInScreen) enterScreen();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  if (gActive) {
    gInScreen = 0;
    enterScreen();
  }
  errno = savedErrno;
}

void onResize(int) { gResized = 1; }

// Ended where the shell can save the setup: the poll this interrupts.
void onHangUp(int sig) { NoteHangUp(sig); }

void handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void installSignalHandlers() {
  for (int sig : {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) handle(sig, onFatal);
  for (int sig : {SIGTERM, SIGHUP}) handle(sig, onHangUp);
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  handle(SIGWINCH, onResize);
}

void leaveAtExit() { leaveScreen(); }

void activate() {
  if (gActive) return;
  gActive = 1;
  enterScreen();
}

void showTooSmall() {
  if (gTerm.ShowingTooSmall) return;
  gTerm.ShowingTooSmall = true;
  gTerm.Encoder.Invalidate();
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  out += gTerm.ProgramName + " needs " + std::to_string(ScreenCols) + " x " + std::to_string(ScreenRows) +
         "; this terminal is " + std::to_string(gTerm.Cols) + " x " + std::to_string(gTerm.Rows) + ".";
  writeAll(out);
}

// The screen takes the terminal's new size before the frame is sent; the
// program hears of it through ScreenResizes and draws itself anew.
void present() {
  activate();
  if (gResized) {
    gResized = 0;
    readSize();
    FitScreenToDevice();
    gRepaint = 1;
  }
  if (gRepaint) {
    gRepaint = 0;
    gTerm.Encoder.Invalidate();
    gTerm.ShowingTooSmall = false;
  }
  if (gTerm.Cols < ScreenCols || gTerm.Rows < ScreenRows) {
    showTooSmall();
    return;
  }
  // A frame for a larger terminal than there now is would wrap and scroll
  // it: the new size is taken first, at the next present or wait.
  if (sizeChangedUnseen()) {
    gResized = 1;
    return;
  }
  gTerm.ShowingTooSmall = false;
  std::string out;
  gTerm.Encoder.Encode(ScreenCells(), ScreenCols, ScreenRows, Cursor(), out);
  writeAll(out);
}

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

enum class OnResize { WaitOn, GiveUp };

// Waits up to timeoutMs (for ever when < 0) for input; false on time-out.
// A resize or a return from a stop wakes the wait and repaints; a resize
// ends it too unless asked to wait on. The flags are looked at before each
// poll as well: a signal that came while a frame was being written (a write
// to a terminal busy resizing can block) interrupts no poll.
bool waitForInput(int timeoutMs, OnResize onResize) {
  const long long deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  // The signals that set the flags are held back from the last look at the
  // flags until the poll itself, so none can slip in between and go unseen.
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int sig : {SIGWINCH, SIGCONT, SIGHUP, SIGTERM}) sigaddset(&watched, sig);
  for (;;) {
    const bool resized = gResized;
    if (gResized || gRepaint) present();
    if (resized && onResize == OnResize::GiveUp) return false;
    sigprocmask(SIG_BLOCK, &watched, &before);
    EndIfHungUp();
    if (gResized || gRepaint) {  // came while the frame was written
      sigprocmask(SIG_SETMASK, &before, nullptr);
      continue;
    }
    const long long left = deadline < 0 ? -1 : std::max(0LL, deadline - nowMs());
    const timespec wait{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&fd, 1, left < 0 ? nullptr : &wait, &before);
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (error != EINTR) return false;
    EndIfHungUp();
  }
}

// The terminal is gone when input ends or fails: as a hang-up.
void readInput() {
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    gTerm.Input.append(buffer, static_cast<size_t>(n));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  NoteHangUp(SIGHUP);
  EndIfHungUp();
}

bool decodePending(bool moreMayFollow, DecodedKey& key) {
  const size_t used = DecodeKey(gTerm.Input, moreMayFollow, key);
  if (used == 0) return false;
  gTerm.Input.erase(0, used);
  return true;
}

bool readKey(int timeoutMs, DecodedKey& key) {
  EndIfHungUp();
  activate();
  for (;;) {
    if (!gTerm.Input.empty()) {
      if (decodePending(true, key)) return true;
      // Only the start of a sequence so far: wait briefly for the rest.
      if (waitForInput(kEscapeTimeoutMs, OnResize::WaitOn)) readInput();
      else if (decodePending(false, key)) return true;
      continue;
    }
    if (!waitForInput(timeoutMs, OnResize::GiveUp)) return false;
    readInput();
  }
}

void bell() { writeAll("\a"); }

void pause(int ms) {
  present();
  timespec delay{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

int deviceRows() {
  readSize();
  return gTerm.Rows;
}

ScreenSize shownSize() { return ScreenSize{gTerm.Cols, gTerm.Rows}; }

bool colourDevice() { return gTerm.Colour; }

// Another program gets the terminal as the user had it: cooked mode, the
// normal screen, the cursor shown.
void suspend() {
  gActive = 0;
  leaveScreen();
}

void resume() {
  gActive = 1;
  enterScreen();
  present();
}

// While a child runs in a window, typed bytes go to it unread by the shell.
int rawInputFd() { return STDIN_FILENO; }

void release() {
  gActive = 0;
  if (gInScreen) {
    leaveScreen();
    return;
  }
  // Lent to a program that may have ended without putting its own modes
  // back (killed, say, after a hang-up): the user's modes still come back.
  if (gTerm.HaveOriginal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerm.Original);
}

bool terminalShowsColour() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return false;
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  const std::string_view name(term);
  return name != "dumb" && name.substr(0, 2) != "vt";
}

// Terminals that cannot place the cursor, by the names they go by.
bool cannotAddressCursor() {
  const char* term = std::getenv("TERM");
  if (!term) return false;
  const std::string_view name(term);
  return name == "dumb" || name == "unknown";
}

}  // namespace

bool UseTerminalScreen(std::string_view programName, std::string& problem) {
  const std::string name(programName);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    problem = name + " needs a terminal: standard input and output must be one.";
    return false;
  }
  if (cannotAddressCursor()) {
    problem = name + " needs a terminal that can place the cursor; TERM=" + std::string(std::getenv("TERM")) +
              " names one that cannot. Start it in a terminal emulator such as xterm, or set TERM to the "
              "terminal you use.";
    return false;
  }
  readSize();
  if (gTerm.Cols < kMinCols || gTerm.Rows < kMinRows) {
    problem = name + " needs a terminal of at least " + std::to_string(kMinCols) + " x " +
              std::to_string(kMinRows) + " characters; this one is " + std::to_string(gTerm.Cols) + " x " +
              std::to_string(gTerm.Rows) + ".";
    return false;
  }
  gTerm.ProgramName = name;
  gTerm.HaveOriginal = tcgetattr(STDIN_FILENO, &gTerm.Original) == 0;
  gTerm.Colour = terminalShowsColour();
  gTerm.Encoder.SetColour(gTerm.Colour);
  // The Linux console's fonts lack some glyphs: draw stand-ins there.
  const char* term = std::getenv("TERM");
  if (term != nullptr && IsLinuxConsole(term)) gTerm.Encoder.SetGlyphs(LinuxConsoleGlyph);
  installSignalHandlers();
  std::atexit(leaveAtExit);
  InstallBackend(ScreenBackend{present, readKey, bell, pause, deviceRows, colourDevice, release, suspend, resume,
                               rawInputFd, shownSize});
  return true;
}

void ResetTerminalScreen() {
  release();
  gTerm = TerminalState();
  gResized = 0;
  gRepaint = 0;
}
