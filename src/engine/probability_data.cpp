#include "engine/probability_data.h"

#include "engine/record_file.h"

#include <algorithm>
#include <limits>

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
  // A hand-edited file may hold any two 32-bit counts here; the rules that
  // make them agree are checked by the caller, who knows the kinds in use.
  const qint64 next = qint64{p.TotalCount} - p.RemainingCount + 1;
  p.CurrentDrawNo = static_cast<qint32>(std::clamp<qint64>(next, std::numeric_limits<qint32>::min(),
                                                           std::numeric_limits<qint32>::max()));
  return true;
}

void WriteProbabilityRecord(RecordWriter& writer, const ProbabilityData& p) {
  RecordWritingVisitor visitor{writer};
  VisitProbabilityFields(p, visitor);
}

QString ProbabilityRuleBroken(const ProbabilityData& p, int kindCount) {
  const int count = std::clamp(kindCount, 1, 12);
  const int last = count - 1;
  for (int i = 0; i < 12; ++i) {
    if (p.DrawnCount[i] < 0 || p.DrawnCount[i] > p.SetCount[i])
      return QStringLiteral("kind %1: %2 drawn of %3 set")
          .arg(i + 1)
          .arg(p.DrawnCount[i])
          .arg(p.SetCount[i]);
  }
  for (int i = 0; i < count; ++i) {
    // The last kind holds 1 minus the others, which rounding may put a hair
    // outside; the others are quotients of counts or typed by the operator.
    const float slack = i == last ? 1e-6f : 0.0f;
    for (const float probability : {p.NaturalProb[i], p.DrawProb[i]}) {
      if (!(probability >= -slack && probability <= 1.0f + slack))
        return QStringLiteral("kind %1: probability %2 outside 0 to 1").arg(i + 1).arg(probability);
    }
  }
  if (p.TotalCount < 0 || p.RemainingCount < 0 || p.RemainingCount > p.TotalCount)
    return QStringLiteral("total %1, remaining %2").arg(p.TotalCount).arg(p.RemainingCount);
  // The ticket-count dialog sums the kinds in use; a stock set before the
  // number of kinds was raised or lowered by hand still holds the sums of all
  // twelve rows. Both are records of their own; whether the rows beyond the
  // kinds in use are empty is asked before a draw, not here.
  const auto agrees = [&p](int kinds) {
    qint64 set = 0;
    qint64 drawn = 0;
    for (int i = 0; i < kinds; ++i) {
      set += p.SetCount[i];
      drawn += p.DrawnCount[i];
    }
    return p.TotalCount == set && p.RemainingCount == set - drawn;
  };
  if (!agrees(count) && !agrees(12))
    return QStringLiteral("total %1 and remaining %2 disagree with the counts of the kinds")
        .arg(p.TotalCount)
        .arg(p.RemainingCount);
  return {};
}

int FirstHiddenKindWithTickets(const ProbabilityData& p, int kindCount) {
  for (int i = std::clamp(kindCount, 1, 12); i < 12; ++i)
    if (p.SetCount[i] != 0 || p.DrawnCount[i] != 0) return i;
  return -1;
}

qint64 ProbabilityFileMaxBytes() {
  static const qint64 bound =
      RecordSizeBound(&VisitProbabilityFields<ProbabilityData, RecordSizeBoundVisitor>);
  return bound;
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
  p.RemainingCount = static_cast<qint32>(std::clamp<qint64>(p.TotalCount - drawn,
                                                            std::numeric_limits<qint32>::min(),
                                                            std::numeric_limits<qint32>::max()));

  for (int i = 0; i < count; ++i) {
    if (p.RemainingCount > 0) {
      const qint64 left = qint64{p.SetCount[i]} - p.DrawnCount[i];
      p.NaturalProb[i] =
          static_cast<float>(static_cast<double>(left) / static_cast<double>(p.RemainingCount));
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
  // Five shares rounded to float can add up to a hair over 1; a negative
  // remainder would be a probability no draw can use.
  p.NaturalProb[last] = static_cast<float>(std::clamp(1.0 - naturalSum, 0.0, 1.0));
  p.DrawProb[last] = static_cast<float>(std::clamp(1.0 - drawSum, 0.0, 1.0));
}
