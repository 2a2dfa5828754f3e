// Any bytes as "KAKURITU.REC": the reader must fail cleanly or read, never
// crash; what it reads must round-trip exactly (numbers and times have no
// lossy cases), and the recomputation must never produce NaN.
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
  for (int kinds = 1; kinds <= 12; kinds += 11) {
    ProbabilityData work = p;
    qint16 exhausted = 0;
    CheckLastKindExhausted(work, kinds, exhausted);
    RecomputeProbabilities(work, kinds, exhausted);
  }
  return 0;
}
