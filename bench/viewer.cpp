// How long the text viewer takes to open a report of a million lines and
// draw its first page, against a plain line-by-line read of the same file,
// and how much memory the viewer holds at its peak against the file's size.
// Usage: zorvalink_bench_viewer [lines [rounds]]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/viewer.h"
#include "dos/drives.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "screen/keys.h"
#include "rounds.h"

namespace {

constexpr double kTimeGoal = 2.0;
constexpr const char* kReport = "C:\\VIRUSCAN.RPT";

// Lines as a scanner's report has them, of 40 to 100 characters, so that
// some go on in a second row.
void writeReport(const std::string& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  const std::string dots(60, '.');
  for (long i = 0; i < lines; ++i)
    out << "C:\\DATA\\PROJECT" << i % 97 << "\\FILE" << i << ".EXE " << dots.substr(0, static_cast<size_t>(i * 7 % 61))
        << " ok\r\n";
}

double seconds(void (*work)(const std::string&), const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  work(path);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opens the report, draws its first page, and is done at the first key.
void viewFirstPage(const std::string&) {
  UseHeadlessScreen();
  PushKey(kKeyEsc);
  ViewTextFile(kReport, 47);
}

long gLinesRead = 0;

void readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  long count = 0;
  while (std::getline(in, line)) ++count;
  gLinesRead = count;
}

long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The peak resident size, in kilobytes, of a fresh run of this program
// that opens the report once ("view") or not at all ("none").
long peakKilobytesOf(const std::string& dir, const char* what) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    execl("/proc/self/exe", "zorvalink_bench_viewer", "--peak", dir.c_str(), what, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(channel[1]);
  char text[64] = {};
  const ssize_t n = read(channel[0], text, sizeof text - 1);
  close(channel[0]);
  waitpid(pid, nullptr, 0);
  return n > 0 ? std::atol(text) : -1;
}

int reportPeak(const std::string& dir, const std::string& what) {
  std::string problem;
  if (!LoadDriveMap("Zorvalink", "C=" + dir, problem)) return 1;
  SetDefaultColours(true);
  if (what == "view") viewFirstPage(dir);
  std::printf("%ld\n", peakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--peak") return reportPeak(argv[2], argv[3]);
  const long lines = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::string dir = std::filesystem::temp_directory_path() / ("zl-bench-view-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/VIRUSCAN.RPT";
  writeReport(path, lines);
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
  std::string problem;
  if (!LoadDriveMap("Zorvalink", "C=" + dir, problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  SetDefaultColours(true);

  // Once each before timing, so that both find the file in the page cache.
  readLines(path);
  viewFirstPage(path);
  std::vector<double> viewTimes, readTimes;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) viewTimes.push_back(seconds(viewFirstPage, path));
    readTimes.push_back(seconds(readLines, path));
    if (round % 2 == 1) viewTimes.push_back(seconds(viewFirstPage, path));
  }
  const long basePeak = peakKilobytesOf(dir, "none");
  const long viewPeak = peakKilobytesOf(dir, "view");
  std::filesystem::remove_all(dir);

  const Figures v = FiguresOf(viewTimes), r = FiguresOf(readTimes);
  std::printf("viewer, %ld lines (%.1f MB, %ld read by getline), %d rounds: open + first page min %.1f ms "
              "median %.1f ms; getline read min %.1f ms median %.1f ms\n",
              lines, megabytes, gLinesRead, rounds, v.Min * 1000, v.Median * 1000, r.Min * 1000, r.Median * 1000);
  const Figures ratio = RatiosOf(viewTimes, readTimes);
  std::printf("  viewer time ratio, round by round: min %.2fx  median %.2fx  (goal at most %.1fx)\n", ratio.Min,
              ratio.Median, kTimeGoal);
  const double peakMb = static_cast<double>(viewPeak) / 1024, baseMb = static_cast<double>(basePeak) / 1024;
  std::printf("  viewer peak memory (VmHWM): %.1f MB, of which %.1f MB before the file is opened: "
              "%.2fx the file  (goal at most 2x the file plus a few MB: %.1f MB)\n",
              peakMb, baseMb, peakMb / megabytes, 2 * megabytes);
  return 0;
}
