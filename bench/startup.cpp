// How long the shell takes from exec to its first full frame in a terminal,
// against a minimal raw-mode program that draws one full 80 x 25 frame.
// The shell starts with /X (no memory check) and a current virus-list
// index, the outside programs at the end of the user's PATH. The two are
// run in turn, round after round, in an 80 x 25 pty.
// Usage: zorvalink_bench_startup [rounds [shell [frame-program]]]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rounds.h"

namespace {

constexpr double kGoal = 1.5;
constexpr int kFrameTimeoutMs = 10000;
// A full frame holds at least one byte for each of its 2000 cells.
constexpr size_t kMinFrameBytes = 80 * 25;

std::vector<std::string> childEnvironment(const std::string& path) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // The default drive map (C: is "/") and the program directory beside the binary.
    if (name == "PATH" || name == "TERM" || name == "ZORVALIN_DRIVES" || name == "ZORVALIN" || name == "ZQK")
      continue;
    env.push_back(text);
  }
  env.push_back("PATH=" + path);
  env.push_back("TERM=xterm-256color");
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// The frame has come once the last screen clear is followed by a screen's
// worth of bytes and the cursor has been hidden after them.
bool frameComplete(const std::string& output) {
  const size_t clear = output.rfind("\x1b[2J");
  if (clear == std::string::npos || output.size() - clear < kMinFrameBytes) return false;
  const std::string_view hide = "\x1b[?25l";
  return output.size() >= hide.size() && output.compare(output.size() - hide.size(), hide.size(), hide) == 0;
}

// Seconds from the fork to the first full frame; the program is then hung
// up on and waited for. A program that draws no frame ends the benchmark.
double timeToFirstFrame(std::vector<std::string> argv, const std::string& dir, std::vector<std::string> env) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("pty");
    std::exit(1);
  }
  const std::string slaveName = ptsname(master);
  winsize size{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  std::vector<char*> args = pointers(argv), envp = pointers(env);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
    if (slave > 2) close(slave);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  std::string output;
  char buffer[65536];
  while (!frameComplete(output)) {
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, kFrameTimeoutMs) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!frameComplete(output)) {
    std::fprintf(stderr, "%s drew no full frame; its last output:\n%s\n", argv[0].c_str(),
                 output.substr(output.size() > 400 ? output.size() - 400 : 0).c_str());
    std::exit(1);
  }
  return seconds;
}

// The DOS form of a directory on the default drive map, where C: is "/".
std::string dosDirectory(const std::string& host) {
  std::string dos = "C:";
  for (char ch : host) dos += ch == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return dos;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::string shell = argc > 2 ? argv[2] : ZORVALINK_SHELL;
  const std::string framer = argc > 3 ? argv[3] : ZORVALINK_FIRST_FRAME;
  signal(SIGPIPE, SIG_IGN);

  const std::string dir =
      (std::filesystem::temp_directory_path() / ("zl-bench-start-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  const char* userPath = std::getenv("PATH");
  std::vector<std::string> env =
      childEnvironment(std::string(userPath ? userPath : "/usr/bin:/bin") + ":" + ZORVALINK_OUTSIDE_DIR);
  const std::vector<std::string> shellArgs{shell, "/X", "/D" + dosDirectory(dir)};
  const std::vector<std::string> frameArgs{framer};

  // The first start builds the index and keeps the list's stamp in the
  // setup it saves when hung up on; from then on the index is current.
  for (int i = 0; i < 2; ++i) timeToFirstFrame(shellArgs, dir, env);
  if (!std::filesystem::exists(dir + "/ZORVALIN.VIR")) {
    std::fprintf(stderr, "the shell built no index in %s\n", dir.c_str());
    return 1;
  }

  std::vector<double> shellTimes, frameTimes;
  for (int round = 0; round < rounds; ++round) {
    // Each side goes first in every other round.
    if (round % 2 == 0) shellTimes.push_back(timeToFirstFrame(shellArgs, dir, env));
    frameTimes.push_back(timeToFirstFrame(frameArgs, dir, env));
    if (round % 2 == 1) shellTimes.push_back(timeToFirstFrame(shellArgs, dir, env));
  }
  std::filesystem::remove_all(dir);

  const Figures s = FiguresOf(shellTimes), f = FiguresOf(frameTimes);
  std::printf("start-up to the first frame, %d rounds: shell min %.2f ms median %.2f ms; "
              "minimal program min %.2f ms median %.2f ms\n",
              rounds, s.Min * 1000, s.Median * 1000, f.Min * 1000, f.Median * 1000);
  const Figures ratio = RatiosOf(shellTimes, frameTimes);
  std::printf("  start-up ratio, round by round: min %.2fx  median %.2fx  (goal at most %.1fx)\n", ratio.Min,
              ratio.Median, kGoal);
  return 0;
}
