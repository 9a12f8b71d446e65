/*
 * Adds up files and bytes through callbacks handed to the tree walk, either directly or on a
 * background thread. The callbacks share one give-up flag, which the file limit, the deadline or a
 * stop request sets and nothing clears. The thread publishes a finished total through an atomic
 * flag, so a count given up simply leaves Totals() empty.
 */
#include "outside/walk/count.h"

#include <utility>

#include "outside/walk/walk.h"

std::optional<TreeTotals> CountTargets(const std::vector<Target>& targets, const CountedWalk& walk,
                                       const CountLimits& limits, std::stop_token stop) {
  const auto deadline = std::chrono::steady_clock::now() + limits.Time;
  TreeTotals totals;
  uint64_t looked = 0;
  bool gaveUp = false;
  WalkVisitor visitor;
  visitor.File = [&](const WalkFile& file) {
    // Counted before exclusion and selection, so a tree of unwanted files also reaches the limit.
    if (++looked > limits.Files) gaveUp = true;
    if (gaveUp || IsExcludedFile(walk.Exclusions, file.HostPath, file.DosPath) || !IsSelected(walk.Selection, file))
      return;
    ++totals.Files;
    totals.Bytes += file.Size;
  };
  visitor.Skipped = walk.Skipped;
  visitor.LeaveOut = [&walk](const std::string& hostDir, const std::string& dosDir) {
    return IsExcludedDirectory(walk.Exclusions, hostDir, dosDir);
  };
  visitor.Stop = [&] {
    gaveUp = gaveUp || stop.stop_requested() || std::chrono::steady_clock::now() >= deadline;
    return gaveUp;
  };
  for (const Target& target : targets) {
    // The scan names these without walking them: nothing of theirs is read.
    if (target.Memory || !target.Found) continue;
    WalkTarget(target.Host, target.Dos, walk.Subdirectories, visitor, target.Shown);
    // A partial total is dropped, as a share worked out from it would be wrong.
    if (gaveUp) return std::nullopt;
  }
  return totals;
}

TargetCount::TargetCount(std::vector<Target> targets, CountedWalk walk, CountLimits limits)
    : thread_([this, targets = std::move(targets), walk = std::move(walk), limits](std::stop_token stop) {
        if (const std::optional<TreeTotals> totals = CountTargets(targets, walk, limits, stop)) {
          totals_ = *totals;
          // The release store pairs with the acquire in Totals(): a reader that sees true also
          // sees totals_ written.
          known_.store(true, std::memory_order_release);
        }
      }) {}

std::optional<TreeTotals> TargetCount::Totals() const {
  if (!known_.load(std::memory_order_acquire)) return std::nullopt;
  return totals_;
}
