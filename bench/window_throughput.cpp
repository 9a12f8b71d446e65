// How fast a child's output is taken through the window compared with a
// pty that nobody draws. Usage: zorvalink_bench_window [megabytes]
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/drives.h"
#include "dos/pty.h"
#include "scanner/window.h"
#include "screen/headless.h"
#include "screen/video.h"

namespace {

double secondsFor(void (*run)(const std::string&), const std::string& program) {
  const auto start = std::chrono::steady_clock::now();
  run(program);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void throughWindow(const std::string& dir) {
  GotoXY(3, 5);
  RunInWindow({"FLOOD", "C:\\FLOOD"}, "", 3, 5, 78, 21, 0x1F);
  (void)dir;
}

void throughBarePty(const std::string& dir) {
  PtyIo io;
  io.Columns = 76;
  io.Rows = 17;
  io.Output = [](std::string_view) {};
  RunOnPty(dir + "/FLOOD", {"FLOOD"}, io);
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string dir = std::filesystem::temp_directory_path() / ("zl-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Lines of 72 characters, as a scanner's file list would be.
  std::ofstream(dir + "/FLOOD") << "#!/bin/sh\nyes 'C:\\GAMES\\SOME\\DIRECTORY\\FILE.EXE   scanned ........................ ok' | head -c "
                                << megabytes << "000000\n";
  chmod((dir + "/FLOOD").c_str(), 0755);
  std::string problem;
  LoadDriveMap("C=" + dir, problem);
  UseHeadlessScreen();

  const double bare = secondsFor(throughBarePty, dir);
  const double window = secondsFor(throughWindow, dir);
  std::printf("%d MB of output: bare pty %.2f s (%.0f MB/s), window %.2f s (%.0f MB/s), ratio %.2f\n", megabytes,
              bare, megabytes / bare, window, megabytes / window, window / bare);
  std::filesystem::remove_all(dir);
  return 0;
}
