/*
 * Turns five bar positions into whole per-cent shares that add up to 100.
 */
#include "dialogs/settings/reach_shares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

ReachShareSplit SplitReachShares(std::array<int, 5> bars) {
  int total = std::accumulate(bars.begin(), bars.end(), 0);
  if (total == 0) {
    bars[0] = 1;
    total = 1;
  }
  ReachShareSplit split{bars, {}};
  for (std::size_t i = 0; i < bars.size(); ++i)
    split.shares[i] =
        static_cast<int>(std::floor(0.5 + static_cast<double>(bars[i]) / total * 100));
  // Example: bars 1,1,1,0,0 give a total of 3 and shares 33,33,33,0,0; the sum is 99, so the first
  // 33 becomes 34.
  const int sum = std::accumulate(split.shares.begin(), split.shares.end(), 0);
  // max_element returns the first of equal largest shares.
  *std::max_element(split.shares.begin(), split.shares.end()) += 100 - sum;
  return split;
}
