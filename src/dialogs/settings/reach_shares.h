#pragma once

#include <array>

// The five reach kinds of the drum screens (forward, reverse, alternating,
// two-face, three-face) are chosen by per-cent shares that the operator sets
// with five bars of any total.
struct ReachShareSplit {
  std::array<int, 5> bars;    // the bars as they must stand afterwards
  std::array<int, 5> shares;  // per cent, adding up to 100
};

// Each share is its bar's part of the total, rounded half up. What rounding
// leaves over or takes too much goes to the largest share (the first of equal
// ones), so the shares always add up to 100. With every bar at 0 the first
// bar moves to 1 and takes the whole 100.
ReachShareSplit SplitReachShares(std::array<int, 5> bars);
