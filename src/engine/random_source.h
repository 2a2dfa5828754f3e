#pragma once

#include <QtGlobal>

#include <random>

// Uniform random numbers in [0, 1). The program holds one generator, seeded
// once from the system's secure source; tests inject a fixed seed to replay a
// sequence.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

class SeededRandomSource final : public RandomSource {
 public:
  // Seeds from the operating system's secure random source.
  SeededRandomSource();
  // A fixed seed, for tests and replays.
  explicit SeededRandomSource(quint64 seed);
  // Full 53-bit resolution.
  double next() override;

 private:
  std::mt19937_64 engine_;
};
