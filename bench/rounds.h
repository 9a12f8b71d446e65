// What a benchmark prints of its rounds: the fastest and the middle one, and
// for two sides timed in turn, each round's ratio, so that a slow spell of
// the machine weighs on both sides of one round alike.
#pragma once

#include <algorithm>
#include <vector>

struct Figures {
  double Min, Median;
};

inline Figures FiguresOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2]};
}

inline Figures RatiosOf(const std::vector<double>& over, const std::vector<double>& under) {
  std::vector<double> ratios;
  for (size_t i = 0; i < over.size() && i < under.size(); ++i) ratios.push_back(over[i] / under[i]);
  return FiguresOf(ratios);
}
