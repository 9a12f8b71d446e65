#include "dos/pty.h"

#include "dos/child.h"
#include "dos/descriptor.h"
#include "screen/hangup.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A frame every 20 ms keeps a flood of output moving on the screen at
// about 50 frames a second without drawing more than a terminal can show.
constexpr int kFrameMs = 20;
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kPollMs = 10;
// What is still in the pty once the child has ended; a process outside its
// group that goes on writing there must not hold the shell.
constexpr int kLastOutputMs = 1000;

// Ctrl-C typed three times within two seconds ends a program that ignores
// it: asked with SIGTERM, killed after a grace.
constexpr char kCtrlC = 3;
constexpr int kWayOutPresses = 3;
constexpr long long kWayOutWithinMs = 2000;
constexpr int kWayOutGraceMs = 1000;

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> childEnvironment() {
  std::vector<std::string> environment;
  for (std::string& entry : OwnEnvironment())
    if (entry.rfind("TERM=", 0) != 0) environment.push_back(std::move(entry));
  // The window draws bytes as they come and understands no escape sequence.
  environment.emplace_back("TERM=dumb");
  return environment;
}

// Ctrl-Z is an ordinary byte for the child: a program stopped on the pty
// would only be continued again, and the shell has no jobs to offer.
void withoutSuspendCharacter(int slave) {
  termios modes{};
  if (tcgetattr(slave, &modes) != 0) return;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  tcsetattr(slave, TCSANOW, &modes);
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void becomeChild(const char* slaveName, int master, int errorPipe, const char* program, char** argv,
                               char** envp) {
  setsid();
  const int slave = open(slaveName, O_RDWR);
  if (slave < 0) ReportExecFailure(errorPipe);
  ioctl(slave, TIOCSCTTY, 0);
  withoutSuspendCharacter(slave);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  if (slave > STDERR_FILENO) close(slave);
  close(master);
  ResetChildSignals();
  execve(program, argv, envp);
  ReportExecFailure(errorPipe);
}

uint16_t exitStatusOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint16_t>(WEXITSTATUS(status) & 0xFF);
  if (WIFSIGNALED(status)) return static_cast<uint16_t>(kEndedBySignal << 8 | (WTERMSIG(status) & 0xFF));
  return kExitStatusNotRun;
}

Descriptor openMaster(int columns, int rows, std::string& slaveName) {
  Descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.Valid()) return master;
  char name[128] = {};
  if (grantpt(master.Get()) != 0 || unlockpt(master.Get()) != 0 || ptsname_r(master.Get(), name, sizeof name) != 0)
    return Descriptor();
  slaveName = name;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master.Get(), TIOCSWINSZ, &size);
  return master;
}

// What the child has written so far, or as much as comes before the
// deadline (ms, < 0 for none): a child that writes without pause must not
// hold the next frame back. At least one read, so that output moves on
// even when drawing a frame takes longer than the time between frames.
// False once the pty is closed on the child's side and nothing more can come.
bool drain(int master, const PtyIo& io, long long deadline) {
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      io.Output(std::string_view(buffer, static_cast<size_t>(n)));
      if (deadline >= 0 && nowMs() >= deadline) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

struct CtrlCPresses {
  long long At[kWayOutPresses] = {};  // when the latest were typed, oldest first
  int Seen = 0;
};

// True once the typed bytes hold the press that completes the way out.
bool wayOutTyped(CtrlCPresses& presses, std::string_view typed) {
  for (char ch : typed) {
    if (ch != kCtrlC) continue;
    std::move(presses.At + 1, presses.At + kWayOutPresses, presses.At);
    presses.At[kWayOutPresses - 1] = nowMs();
    if (++presses.Seen >= kWayOutPresses && presses.At[kWayOutPresses - 1] - presses.At[0] <= kWayOutWithinMs)
      return true;
  }
  return false;
}

// The bytes typed since the last call, passed on to the child.
std::string passOnTyped(int inputFd, int master) {
  char buffer[256];
  const ssize_t n = read(inputFd, buffer, sizeof buffer);
  if (n <= 0) return {};
  (void)!write(master, buffer, static_cast<size_t>(n));
  return std::string(buffer, static_cast<size_t>(n));
}

// The keyboard is read even once the child closed the pty, so that the way
// out still ends it.
uint16_t pump(pid_t pid, Descriptor& masterFd, const PtyIo& io) {
  const int master = masterFd.Get();
  long long lastFrame = nowMs();
  bool masterOpen = true;
  CtrlCPresses presses;
  for (;;) {
    if (HangUpSignal() != 0) {
      EndChildOnHangUp(pid, pid);
      masterFd.Reset();
      EndIfHungUp();
    }
    bool wayOut = false;
    pollfd fds[2] = {{masterOpen ? master : -1, POLLIN, 0}, {io.InputFd, POLLIN, 0}};
    if (poll(fds, 2, kPollMs) > 0) {
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        // Without frames to draw, keys still get their turn between reads.
        masterOpen = drain(master, io, io.Frame ? lastFrame + kFrameMs : nowMs() + kFrameMs);
      }
      if (fds[1].revents & POLLIN) wayOut = wayOutTyped(presses, passOnTyped(io.InputFd, master));
    }
    if (io.Frame && nowMs() - lastFrame >= kFrameMs) {
      io.Frame();
      lastFrame = nowMs();
    }
    int status = PollChildEnd(pid, pid);
    if (status < 0 && wayOut) status = EndChild(pid, pid, SIGTERM, kWayOutGraceMs);
    if (status >= 0) {
      if (masterOpen) drain(master, io, nowMs() + kLastOutputMs);
      return exitStatusOf(status);
    }
  }
}

}  // namespace

int DosErrorFor(int error) {
  switch (error) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case ENOMEM:
    case E2BIG: return kDosNotEnoughMemory;
    case ENOEXEC: return kDosBadFormat;
    default: return kDosAccessDenied;
  }
}

ChildRun RunOnPty(const std::string& hostProgram, const std::vector<std::string>& argv, const PtyIo& io) {
  std::string slaveName;
  Descriptor master = openMaster(io.Columns, io.Rows, slaveName);
  if (!master.Valid()) return ChildRun{kDosNotEnoughMemory, kExitStatusNotRun};
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return ChildRun{kDosNotEnoughMemory, kExitStatusNotRun};
  Descriptor errorRead(errorPipe[0]), errorWrite(errorPipe[1]);
  std::vector<std::string> args = argv, environment = childEnvironment();
  std::vector<char*> argPointers = PointersTo(args), envPointers = PointersTo(environment);
  const pid_t pid = fork();
  if (pid == 0) becomeChild(slaveName.c_str(), master.Get(), errorWrite.Get(), hostProgram.c_str(),
                            argPointers.data(), envPointers.data());
  // Only the child writes there: its end closing tells that exec happened.
  errorWrite.Reset();
  if (pid < 0) return ChildRun{kDosNotEnoughMemory, kExitStatusNotRun};
  const int error = ReadStartError(errorRead.Get());
  errorRead.Reset();
  if (error != 0) {
    WaitForChild(pid, 0);
    return ChildRun{DosErrorFor(error), kExitStatusNotRun};
  }
  fcntl(master.Get(), F_SETFL, fcntl(master.Get(), F_GETFL) | O_NONBLOCK);
  const uint16_t status = pump(pid, master, io);
  master.Reset();
  if (io.Frame) io.Frame();
  return ChildRun{0, status};
}
