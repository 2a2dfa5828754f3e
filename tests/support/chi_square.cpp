/*
 * Chi-square helpers for the draw tests: a lookup of 0.1 % critical values and Pearson's
 * statistic.
 */
#include "support/chi_square.h"

#include <cstddef>

double ChiSquareCritical001(int degreesOfFreedom) {
  // Entry 0 is a placeholder, so the index equals the degrees of freedom; only 1 to 11 are in
  // range.
  static const double table[] = {0,      10.828, 13.816, 16.266, 18.467, 20.515,
                                 22.458, 24.322, 26.124, 27.877, 29.588, 31.264};
  return table[degreesOfFreedom];
}

double ChiSquare(const std::vector<int>& observed, const std::vector<double>& probabilities) {
  double total = 0;
  for (int o : observed) total += o;
  double statistic = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    // Each probability must be above zero: a zero one makes expected zero and the division
    // meaningless.
    const double expected = total * probabilities[i];
    statistic += (observed[i] - expected) * (observed[i] - expected) / expected;
  }
  return statistic;
}
