// A child's flood of text lines through the output window against the same
// child on a pty that nobody draws: time, frame pacing, bytes sent to the
// terminal and the shell's peak memory. The two sides alternate over several
// rounds in one run; each figure is printed as its min and median beside its
// goal. Frames go through the real encoder to /dev/null.
// Usage: zorvalink_bench_window [megabytes [rounds]]
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/pty.h"
#include "scanner/window.h"
#include "screen/backend.h"
#include "screen/encoder.h"
#include "screen/headless.h"
#include "screen/video.h"
#include "rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

// Numbered lines of 72 characters, as a scanner's file list would be.
int flood(long long bytes) {
  std::string buffer;
  char line[128];
  // The count n numbers the lines; written decides when to stop. A budget of zero or less writes
  // nothing.
  for (long long written = 0, n = 0; written < bytes; ++n) {
    const int length = std::snprintf(line, sizeof line,
                                     "C:\\GAMES\\SOME\\DIRECTORY\\FILE%06lld.EXE   scanned ................. ok\n", n);
    // The last line is cut to the bytes still owed, while written goes up by the whole line: with
    // 10 bytes left, 10 are appended and the loop then ends.
    buffer.append(line, static_cast<size_t>(std::min<long long>(length, bytes - written)));
    written += length;
    // Lines are gathered into blocks of about 64 KiB to spare system calls; the second condition
    // sends the shorter tail.
    if (buffer.size() >= 64 * 1024 || written >= bytes) {
      if (write(STDOUT_FILENO, buffer.data(), buffer.size()) < 0) return 1;
      buffer.clear();
    }
  }
  return 0;
}

// Bytes and Times start again with each window run, whereas the encoder and the descriptor Null
// serve all rounds.
struct FrameLog {
  FrameEncoder Encoder;
  int Null = -1;
  size_t Bytes = 0;
  std::vector<Clock::time_point> Times;
};

FrameLog gFrames;

void present() {
  std::string out;
  gFrames.Encoder.Encode(ScreenCells(), ScreenCols, ScreenRows, Cursor(), out);
  gFrames.Bytes += out.size();
  // The moment is taken after encoding but before the write, so a gap between frames includes the
  // cost of encoding.
  gFrames.Times.push_back(Clock::now());
  if (write(gFrames.Null, out.data(), out.size()) < 0) std::perror("/dev/null");
}

// No key ever arrives, so nothing typed can disturb a timed run.
bool noKey(int, DecodedKey&) { return false; }
void nothing() {}
void pauseNothing(int) {}
int normalRows() { return kNormalRows; }
bool colour() { return true; }
int noInput() { return -1; }
ScreenSize normalSize() { return ScreenSize{kScreenCols, kNormalRows}; }

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// CPU time of the shell's own process, user and system.
double cpuSeconds() {
  // RUSAGE_SELF leaves out child processes, so the flood's own work is not counted on either side.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

double barePty(const std::string& dir) {
  PtyIo io;
  // 76 by 17 is the span of the corners given to RunInWindow: columns 3 to 78 and rows 5 to 21,
  // both ends counted.
  io.Columns = 76;
  io.Rows = 17;
  // The child's output is taken and dropped, which leaves the cost of the pty alone as the
  // baseline.
  io.Output = [](std::string_view) {};
  const auto start = Clock::now();
  RunOnPty(dir + "/FLOOD", {"FLOOD"}, io);
  return seconds(start, Clock::now());
}

struct WindowRun {
  double Seconds, FramesPerSecond, LongestGapMs;
  size_t TerminalBytes;
};

WindowRun throughWindow() {
  // present() only adds to these, so without the reset a run would also count the frames of
  // earlier rounds.
  gFrames.Bytes = 0;
  gFrames.Times.clear();
  GotoXY(3, 5);
  const auto start = Clock::now();
  RunInWindow({"FLOOD", "C:\\FLOOD"}, "", 3, 5, 78, 21, 0x1F);
  const auto end = Clock::now();
  double longest = 0;
  // Starting from the launch makes the wait for the first frame a gap too: frames at 20, 50 and 60
  // ms give gaps of 20, 30 and 10, so 30 is the longest. The time after the last frame is not
  // counted.
  auto last = start;
  for (auto at : gFrames.Times) {
    longest = std::max(longest, seconds(last, at));
    last = at;
  }
  const double total = seconds(start, end);
  return WindowRun{total, static_cast<double>(gFrames.Times.size()) / total, longest * 1000, gFrames.Bytes};
}

// VmHWM is the high-water mark of the whole process in kB, so one reading after the last round
// covers both sides of all rounds. It gives 0 if the line is not found.
double peakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

// The format must take exactly one double, and values must not be empty, which holds because main
// runs at least one round.
void printFigure(const char* name, const std::vector<double>& values, const char* format, const char* goal) {
  const Figures figures = FiguresOf(values);
  char min[32], median[32];
  std::snprintf(min, sizeof min, format, figures.Min);
  std::snprintf(median, sizeof median, format, figures.Median);
  std::printf("  %-38s min %9s  median %9s   goal %s\n", name, min, median, goal);
}

std::string ownPath() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminating zero, so the length it returns bounds the string.
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  // This must come before the other arguments are read: the FLOOD script starts this same program
  // as the child, which would otherwise begin a benchmark of its own.
  if (argc > 2 && std::strcmp(argv[1], "--flood") == 0) return flood(std::atoll(argv[2]));
  const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The LL keeps the product in 64 bits; 3000 megabytes would already overflow a 32-bit int.
  const long long childBytes = megabytes * 1000000LL;
  const std::string dir = std::filesystem::temp_directory_path() / ("zl-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // is made executable and run. Its exec puts the flood in the place of sh.
  std::ofstream(dir + "/FLOOD") << "#!/bin/sh\nexec '" << ownPath() << "' --flood " << childBytes << "\n";
  chmod((dir + "/FLOOD").c_str(), 0755);
  std::string problem;
  // The window side names the child C:\FLOOD, which needs C: mapped to this directory; the bare
  // side uses the host path.
  LoadDriveMap("Zorvalink", "C=" + dir, problem);
  UseHeadlessScreen(kNormalRows);
  InstallBackend(ScreenBackend{present, noKey, nothing, pauseNothing, normalRows, colour, nothing, nothing, nothing,
                               noInput, normalSize});
  gFrames.Null = open("/dev/null", O_WRONLY | O_CLOEXEC);

  std::vector<double> ratios, rates, gaps, shares, cpuRatios;
  for (int round = 0; round < rounds; ++round) {
    // Each side goes first every other round.
    double bare = 0, bareCpu = 0, windowCpu = 0;
    WindowRun window{};
    // Both lambdas store into the round's variables, so the ratios below do not depend on which
    // side ran first.
    auto runBare = [&] {
      const double cpu = cpuSeconds();
      bare = barePty(dir);
      bareCpu = cpuSeconds() - cpu;
    };
    auto runWindow = [&] {
      const double cpu = cpuSeconds();
      window = throughWindow();
      windowCpu = cpuSeconds() - cpu;
    };
    if (round % 2 == 0) {
      runBare();
      runWindow();
    } else {
      runWindow();
      runBare();
    }
    // The floor of one microsecond avoids a division by zero when the bare side's CPU time is too
    // small to register.
    cpuRatios.push_back(windowCpu / std::max(bareCpu, 1e-6));
    // Dividing within the round pairs runs made close together: 0.54 s against 0.50 s gives 1.08,
    // inside the goal.
    ratios.push_back(window.Seconds / bare);
    rates.push_back(window.FramesPerSecond);
    gaps.push_back(window.LongestGapMs);
    shares.push_back(100.0 * static_cast<double>(window.TerminalBytes) / static_cast<double>(childBytes));
  }

  std::printf("A child writing %d MB of text lines, %d rounds, window and bare pty alternating:\n", megabytes, rounds);
  printFigure("window time / bare pty time", ratios, "%.3f", "<= 1.10");
  printFigure("shell CPU time, window / bare pty", cpuRatios, "%.2f", "(no goal; shows what drawing costs)");
  printFigure("frames per second", rates, "%.1f", "30 to 60");
  printFigure("longest gap between frames (ms)", gaps, "%.1f", "<= 50");
  printFigure("terminal bytes / child bytes (%)", shares, "%.3f", "<= 1");
  std::printf("  %-38s %.1f MB   goal <= 8\n", "peak resident memory of the shell", peakResidentMb());
  std::filesystem::remove_all(dir);
  return 0;
}
