// How long opening the in-process engine takes with our own database
// compared with a large one, which is why the start-up memory check loads
// only ours. Usage: zorvalink_bench_engine [signatures] [rounds]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "outside/engine/engine.h"

namespace {

// Random byte strings as ndb signatures, like a real database's bulk.
void writeLargeDatabase(const std::string& path, long signatures) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> byte(0, 255);
  std::ofstream out(path);
  char hex[3];
  for (long i = 0; i < signatures; ++i) {
    out << "Bench.Random.Sig-" << i << ":0:*:";
    for (int b = 0; b < 24; ++b) {
      std::snprintf(hex, sizeof hex, "%02x", byte(random));
      out << hex;
    }
    out << '\n';
  }
}

// Seconds per round; a failed open ends the program.
std::vector<double> openTimes(const std::string& database, int rounds) {
  EngineSettings settings;
  settings.Databases = {database};
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    std::string problem;
    const auto start = std::chrono::steady_clock::now();
    Engine* engine = OpenEngine(settings, problem);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!engine) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      std::exit(1);
    }
    CloseEngine(engine);
  }
  std::sort(times.begin(), times.end());
  return times;
}

void report(const char* what, const std::vector<double>& times) {
  std::printf("%-34s min %8.1f ms   median %8.1f ms   (%zu rounds)\n", what, times.front() * 1000,
              times[times.size() / 2] * 1000, times.size());
}

}  // namespace

int main(int argc, char** argv) {
  long signatures = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (signatures <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [signatures] [rounds]\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/zorvalink-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string large = std::string(pattern) + "/LARGE.NDB";
  writeLargeDatabase(large, signatures);

  report("own database (VIRSIG.NDB)", openTimes(std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB", rounds));
  std::string label = "generated, " + std::to_string(signatures) + " signatures";
  report(label.c_str(), openTimes(large, rounds));
  std::filesystem::remove_all(pattern);
  return 0;
}
