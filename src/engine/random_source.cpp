#include "engine/random_source.h"

#include <QRandomGenerator>

#include <array>

SeededRandomSource::SeededRandomSource() {
  std::array<quint32, 16> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  std::seed_seq seed(words.begin(), words.end());
  engine_.seed(seed);
}

SeededRandomSource::SeededRandomSource(quint64 seed) : engine_(seed) {}

double SeededRandomSource::next() {
  // The top 53 bits make every double in [0, 1) on the 2^-53 grid equally likely.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}
