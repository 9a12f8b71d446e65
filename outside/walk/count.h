// Counting what a scan will read, ahead of it, so that its progress line can
// tell a share and the time left. The count walks the same targets with the
// same walk and selection as the scan, on a thread of its own, so the scan
// never waits for it. A tree too large to count soon is given up: the line
// then goes on without a share, and nothing more is said.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "outside/walk/exclusions.h"
#include "outside/walk/selection.h"
#include "outside/walk/targets.h"

struct CountLimits {
  uint64_t Files = 2'000'000;  // files looked at, selected or not
  std::chrono::milliseconds Time{10'000};
};

struct TreeTotals {
  uint64_t Files = 0;
  uint64_t Bytes = 0;
};

// How the scan walks: into subdirectories or not, which files it reads, the
// directory it never enters ("" for none) and what its exclusion list
// leaves out.
struct CountedWalk {
  bool Subdirectories = true;
  FileSelection Selection;
  std::string Skipped;
  ExclusionList Exclusions;
};

// The files and bytes a scan of `targets` reads; nothing when a limit or
// `stop` ended the count first. The running programs are not counted.
std::optional<TreeTotals> CountTargets(const std::vector<Target>& targets, const CountedWalk& walk,
                                       const CountLimits& limits, std::stop_token stop = {});

// CountTargets on a thread of its own, started at once; a count still
// running when this is destroyed is stopped.
class TargetCount {
 public:
  TargetCount(std::vector<Target> targets, CountedWalk walk, CountLimits limits = {});
  TargetCount(const TargetCount&) = delete;
  TargetCount& operator=(const TargetCount&) = delete;

  // Known once the count has finished within its limits.
  std::optional<TreeTotals> Totals() const;

 private:
  std::atomic<bool> known_{false};
  TreeTotals totals_;     // written once, before known_
  std::jthread thread_;   // last, so it starts with the rest in place
};
