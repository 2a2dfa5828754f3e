#include "engine/probability_data.h"

#include "engine/record_file.h"

#include <algorithm>

ProbabilityData FactoryProbabilityData() {
  ProbabilityData p;
  const qint32 counts[6] = {1, 3, 5, 10, 10, 50};
  const float shares[6] = {.01266f, .03797f, .06329f, .12658f, .12658f, .63291f};
  for (int i = 0; i < 6; ++i) {
    p.SetCount[i] = counts[i];
    p.NaturalProb[i] = shares[i];
    p.DrawProb[i] = shares[i];
  }
  p.TotalCount = 79;
  p.RemainingCount = 79;
  p.CurrentDrawNo = 1;
  return p;
}

bool ReadProbabilityRecord(RecordReader& reader, ProbabilityData& p) {
  RecordReadingVisitor visitor{reader};
  VisitProbabilityFields(p, visitor);
  if (!reader.ok()) return false;
  p.CurrentDrawNo = p.TotalCount - p.RemainingCount + 1;
  return true;
}

void WriteProbabilityRecord(RecordWriter& writer, const ProbabilityData& p) {
  RecordWritingVisitor visitor{writer};
  VisitProbabilityFields(p, visitor);
}

void CheckLastKindExhausted(ProbabilityData& p, int kindCount, qint16& lastKindExhausted) {
  lastKindExhausted = 0;
  const int last = std::clamp(kindCount, 1, 12) - 1;
  if (p.DrawnCount[last] < p.SetCount[last]) return;
  lastKindExhausted = -1;
  for (int i = 0; i <= last; ++i) p.DrawProb[i] = p.NaturalProb[i];
}

void RecomputeProbabilities(ProbabilityData& p, int kindCount, qint16 lastKindExhausted) {
  const int count = std::clamp(kindCount, 1, 12);
  const int last = count - 1;
  qint64 drawn = 0;
  for (int i = 0; i < count; ++i) drawn += p.DrawnCount[i];
  p.RemainingCount = static_cast<qint32>(p.TotalCount - drawn);

  for (int i = 0; i < count; ++i) {
    if (p.RemainingCount > 0) {
      p.NaturalProb[i] = static_cast<float>(static_cast<double>(p.SetCount[i] - p.DrawnCount[i]) /
                                            p.RemainingCount);
      if (p.ManualProbOn == 0 || lastKindExhausted == -1) p.DrawProb[i] = p.NaturalProb[i];
    }
    // An exhausted kind is never drawn, even with manual probabilities.
    if (p.NaturalProb[i] == 0.0f) p.DrawProb[i] = 0.0f;
    if (p.SetCount[i] == p.DrawnCount[i]) {
      p.NaturalProb[i] = 0.0f;
      p.DrawProb[i] = 0.0f;
    }
  }

  double naturalSum = 0;
  double drawSum = 0;
  for (int i = 0; i < last; ++i) {
    naturalSum += p.NaturalProb[i];
    drawSum += p.DrawProb[i];
  }
  p.NaturalProb[last] = static_cast<float>(1.0 - naturalSum);
  p.DrawProb[last] = static_cast<float>(1.0 - drawSum);
}
