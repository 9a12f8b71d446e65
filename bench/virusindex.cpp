// How the virus-list index's build time grows with the list: a list of
// 100,000 removable lines against one of 25,000, built in turn. Four times
// the lines should take little more than four times as long.
// Usage: zorvalink_bench_virusindex [small-lines [rounds]]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dialogs/virusindex.h"
#include "dos/drives.h"
#include "screen/colours.h"
#include "screen/headless.h"
#include "setup/setup.h"
#include "setup/state.h"
#include "rounds.h"

namespace {

constexpr double kGoal = 5.0;
constexpr long kGrowth = 4;

// Eight letters, so every tag is its own and fills the index's ten
// characters with its brackets.
std::string tagOf(long number) {
  std::string tag(8, 'A');
  for (int i = 7; i >= 0; --i, number /= 26) tag[static_cast<size_t>(i)] = static_cast<char>('A' + number % 26);
  return tag;
}

// Removable lines in the list's columns, their tags in no order.
void writeList(const std::string& path, long lines) {
  std::vector<long> numbers(static_cast<size_t>(lines));
  std::iota(numbers.begin(), numbers.end(), 0L);
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(20261216));
  std::ofstream out(path, std::ios::binary);
  for (long number : numbers) {
    std::string name = tagOf(number * 7919);
    name.resize(23, ' ');
    out << name << "Clean-Up            C,E      P       1,808  [" << tagOf(number * 7919) << "]\r\n";
  }
}

struct ListDir {
  std::string Host, Dos;
};

double secondsToBuild(const ListDir& list) {
  std::filesystem::current_path(list.Host);
  WorkDir = list.Dos;
  UseHeadlessScreen();
  const auto start = std::chrono::steady_clock::now();
  BuildVirusIndex();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long smallLines = argc > 1 ? std::max(1L, std::atol(argv[1])) : 25000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::string dir = std::filesystem::temp_directory_path() / ("zl-bench-index-" + std::to_string(getpid()));
  const ListDir small{dir + "/small", "C:\\SMALL\\"}, large{dir + "/large", "C:\\LARGE\\"};
  for (const ListDir* list : {&small, &large}) std::filesystem::create_directories(list->Host);
  writeList(small.Host + "/VIRLIST.TXT", smallLines);
  writeList(large.Host + "/VIRLIST.TXT", smallLines * kGrowth);
  std::string problem;
  if (!LoadDriveMap("Zorvalink", "C=" + dir, problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  setenv("PATH", "", 1);  // each list is found in the current directory
  ResetShellState();
  SetDefaultSetup();
  SetDefaultColours(true);

  std::vector<double> smallTimes, largeTimes;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) largeTimes.push_back(secondsToBuild(large));
    smallTimes.push_back(secondsToBuild(small));
    if (round % 2 == 1) largeTimes.push_back(secondsToBuild(large));
  }
  const size_t builtTags = VirusIndexCount;
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);

  const Figures s = FiguresOf(smallTimes), l = FiguresOf(largeTimes);
  std::printf("virus index, %ld against %ld removable lines (%zu tags last built), %d rounds: "
              "large min %.1f ms median %.1f ms; small min %.1f ms median %.1f ms\n",
              smallLines * kGrowth, smallLines, builtTags, rounds, l.Min * 1000, l.Median * 1000, s.Min * 1000,
              s.Median * 1000);
  const Figures ratio = RatiosOf(largeTimes, smallTimes);
  std::printf("  index build ratio, round by round: min %.2fx  median %.2fx  (goal at most %.1fx)\n", ratio.Min,
              ratio.Median, kGoal);
  return 0;
}
