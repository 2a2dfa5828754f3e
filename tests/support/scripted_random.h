#pragma once

#include "engine/random_source.h"

#include <deque>
#include <initializer_list>

// A random source that hands out the numbers a test lists, then a fallback,
// so that a test can stand exactly on an edge (0.2999 against 0.3).
class ScriptedRandom final : public RandomSource {
 public:
  double next() override {
    ++taken;
    if (values.empty()) return fallback;
    const double value = values.front();
    values.pop_front();
    return value;
  }
  void script(std::initializer_list<double> list) { values.assign(list); }

  std::deque<double> values;
  double fallback = 0.5;
  int taken = 0;
};
