// The scan's progress line: where it is and how much it has read, and, once
// the count ahead of it is known, the share done and the time left, as in
// "Scanning D:\TOOLS  38%  456 of 1,200 files, 12.3 MB, 0:42 left". The share
// is of the bytes, which time the scan far better than the files do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outside/walk/count.h"
#include "outside/walk/messages.h"
#include "outside/walk/output.h"

struct ProgressFigures {
  std::string_view Place;  // the directory being scanned, or the memory
  uint64_t Files = 0, Bytes = 0;  // read so far
  // What the scan reads in all, once counted; never for the memory, whose
  // size is not known ahead.
  std::optional<TreeTotals> Total;
  double Seconds = 0;  // spent on the counted files so far
};

// The line, at most `width` columns: the place is cut from its left to fit.
std::string ProgressLine(const ProgramMessages& text, const ProgressFigures& figures, size_t width = kLineWidth - 1);

// "12.3 MB".
std::string Megabytes(uint64_t bytes);
// "1,200".
std::string GroupedNumber(uint64_t number);
// "0:42", "12:05", "1:02:03".
std::string ClockText(uint64_t seconds);
