#include "outside/walk/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Before this much is done the rate swings too much to foretell an end.
constexpr double kEstimateAfterSeconds = 2.0;
constexpr double kEstimateAfterShare = 0.01;

// The share of the bytes done, of the files when the files are all empty.
double shareDone(const ProgressFigures& figures, const TreeTotals& total) {
  if (total.Bytes > 0) return std::min(1.0, static_cast<double>(figures.Bytes) / static_cast<double>(total.Bytes));
  if (total.Files > 0) return std::min(1.0, static_cast<double>(figures.Files) / static_cast<double>(total.Files));
  return 1.0;
}

std::string timeLeft(const ProgramMessages& text, const ProgressFigures& figures, double share) {
  if (figures.Seconds < kEstimateAfterSeconds || share < kEstimateAfterShare) return {};
  const double left = figures.Seconds * (1.0 - share) / share;
  return ", " + ClockText(static_cast<uint64_t>(std::llround(left))) + " " + text.Left;
}

// What follows the place: the counts, and the share and the time left once
// the total is known.
std::string countsText(const ProgramMessages& text, const ProgressFigures& figures) {
  const std::string megabytes = Megabytes(figures.Bytes);
  if (!figures.Total) return "  " + std::to_string(figures.Files) + " " + text.Files + ", " + megabytes;
  const TreeTotals& total = *figures.Total;
  const double share = shareDone(figures, total);
  char percent[8];
  std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(share * 100.0));
  // Files added since the count never make the total look smaller than what is done.
  const uint64_t files = std::max(total.Files, figures.Files);
  return "  " + std::string(percent) + "  " + GroupedNumber(figures.Files) + " " + text.Of + " " +
         GroupedNumber(files) + " " + text.Files + ", " + megabytes + timeLeft(text, figures, share);
}

}  // namespace

std::string ProgressLine(const ProgramMessages& text, const ProgressFigures& figures, size_t width) {
  const std::string head = std::string(text.Scanning) + " ";
  const std::string counts = countsText(text, figures);
  const size_t fixed = head.size() + counts.size();
  const size_t room = width > fixed ? width - fixed : 0;
  return (head + FitPath(figures.Place, room) + counts).substr(0, width);
}

std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

std::string GroupedNumber(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ClockText(uint64_t seconds) {
  char text[32];
  const uint64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                  static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(rest));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(rest));
  }
  return text;
}
