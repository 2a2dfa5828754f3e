// Any bytes as "KAKURITU.REC": the reader must fail cleanly or read, never
// crash; what it reads must round-trip exactly (numbers and times have no
// lossy cases). For every number of kinds whose rules the record keeps, the
// recomputation must give probabilities between 0 and 1; for the others it
// must still run without undefined behaviour.
#include "engine/probability_data.h"
#include "engine/record_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  RecordReader reader(bytes);
  ProbabilityData p;
  if (!ReadProbabilityRecord(reader, p)) return 0;
  RecordWriter writer;
  WriteProbabilityRecord(writer, p);
  RecordReader again(writer.bytes());
  ProbabilityData back;
  if (!ReadProbabilityRecord(again, back) || !(back == p)) std::abort();
  for (int kinds = 1; kinds <= 12; ++kinds) {
    const bool keepsRules = ProbabilityRuleBroken(p, kinds).isEmpty();
    ProbabilityData work = p;
    qint16 exhausted = 0;
    CheckLastKindExhausted(work, kinds, exhausted);
    RecomputeProbabilities(work, kinds, exhausted);
    if (!keepsRules) continue;
    for (int i = 0; i < kinds; ++i) {
      for (const float probability : {work.NaturalProb[i], work.DrawProb[i]})
        if (!std::isfinite(probability) || probability < 0.0f || probability > 1.0f) std::abort();
    }
    if (work.RemainingCount < 0 || work.RemainingCount > work.TotalCount) std::abort();
  }
  return 0;
}
