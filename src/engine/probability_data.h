#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

#include <array>

// The stock of the lottery, stored in "KAKURITU.REC" (161 values in a fixed
// order): tickets set and drawn per kind, the probabilities the next draw
// uses, and the optional time-of-day and ticket-number bands.
struct ProbabilityData {
  std::array<qint32, 12> SetCount{};
  std::array<qint32, 12> DrawnCount{};
  std::array<float, 12> NaturalProb{};  // share of kind i in the remaining tickets
  std::array<float, 12> DrawProb{};     // what the draw uses outside the bands
  qint32 TotalCount = 0;
  qint32 RemainingCount = 0;
  qint16 ManualProbOn = 0;  // 1 = DrawProb set by hand
  qint16 DrawnEditOn = 0;   // 1 = drawn counts may be edited
  qint16 BandMode = 0;      // 0 none, 1 time bands, 2 ticket-number bands
  std::array<float, 12> TimeBand1Prob{};
  std::array<float, 12> TimeBand2Prob{};
  std::array<float, 12> CountBand1Prob{};
  std::array<float, 12> CountBand2Prob{};
  std::array<qint32, 12> TimeBand1Cap{};
  std::array<qint32, 12> TimeBand2Cap{};
  std::array<qint32, 12> CountBand1Cap{};
  std::array<qint32, 12> CountBand2Cap{};
  qint16 TimeBand1On = 0;
  qint16 TimeBand2On = 0;
  qint16 CountBand1On = 0;
  qint16 CountBand2On = 0;
  QTime TimeBand1Start{0, 0, 0};
  QTime TimeBand1End{0, 0, 0};
  QTime TimeBand2Start{0, 0, 0};
  QTime TimeBand2End{0, 0, 0};
  qint32 CountBand1Start = 0;
  qint32 CountBand1End = 0;
  qint32 CountBand2Start = 0;
  qint32 CountBand2End = 0;

  // Derived, not stored: the number of the draw about to be made.
  qint32 CurrentDrawNo = 1;

  bool operator==(const ProbabilityData&) const = default;
};

inline constexpr int kProbabilityValueCount = 161;

template <class Record, class Visitor>
void VisitProbabilityFields(Record& p, Visitor& v) {
  for (int i = 0; i < 12; ++i) {
    v.int32(p.SetCount[i]);
    v.int32(p.DrawnCount[i]);
    v.single(p.NaturalProb[i]);
    v.single(p.DrawProb[i]);
  }
  v.int32(p.TotalCount);
  v.int32(p.RemainingCount);
  v.int16(p.ManualProbOn);
  v.int16(p.DrawnEditOn);
  v.int16(p.BandMode);
  for (int i = 0; i < 12; ++i) {
    v.single(p.TimeBand1Prob[i]);
    v.single(p.TimeBand2Prob[i]);
    v.single(p.CountBand1Prob[i]);
    v.single(p.CountBand2Prob[i]);
    v.int32(p.TimeBand1Cap[i]);
    v.int32(p.TimeBand2Cap[i]);
    v.int32(p.CountBand1Cap[i]);
    v.int32(p.CountBand2Cap[i]);
  }
  v.int16(p.TimeBand1On);
  v.int16(p.TimeBand2On);
  v.int16(p.CountBand1On);
  v.int16(p.CountBand2On);
  v.time(p.TimeBand1Start);
  v.time(p.TimeBand1End);
  v.time(p.TimeBand2Start);
  v.time(p.TimeBand2End);
  v.int32(p.CountBand1Start);
  v.int32(p.CountBand1End);
  v.int32(p.CountBand2Start);
  v.int32(p.CountBand2End);
}

// Factory stock: 1, 3, 5, 10, 10 and 50 tickets (79 in all), none drawn, the
// probabilities those counts divided by 79 rounded to five decimals.
ProbabilityData FactoryProbabilityData();

class RecordReader;
class RecordWriter;
// Reads the 161 values; false on the first failure, with the fields read so
// far kept. Sets CurrentDrawNo on success (taken in 64 bits and held within
// the 32-bit range, whatever the counts say).
bool ReadProbabilityRecord(RecordReader& reader, ProbabilityData& p);
void WriteProbabilityRecord(RecordWriter& writer, const ProbabilityData& p);

// One rule holds for the kinds, everywhere: only the first kindCount kinds
// take part, and a kind is drawn only while it has a ticket left. Rows beyond
// the kinds in use must hold no tickets, so that they neither hide tickets
// from the totals nor give a ticket that no screen shows; a stock that has
// some there is not drawn from until the kinds agree with it again.

// The first rule of the record that p breaks, in a few words for the log;
// empty when p keeps them all: no row drawn below 0 or above its set count,
// the probabilities of the kinds in use between 0 and 1, 0 <= RemainingCount
// <= TotalCount, and TotalCount and RemainingCount the sums of the set and
// undrawn tickets (of the kinds in use, or of all twelve rows, which agree
// whenever the rows beyond the kinds in use are empty). A file that breaks
// one was edited by hand or damaged; its numbers would mislead every draw.
QString ProbabilityRuleBroken(const ProbabilityData& p, int kindCount);

// The first row at or beyond kindCount that holds tickets (set or drawn),
// or -1 when every such row is empty.
int FirstHiddenKindWithTickets(const ProbabilityData& p, int kindCount);

// The largest "KAKURITU.REC" the record can be written as (RecordSizeBoundVisitor).
qint64 ProbabilityFileMaxBytes();

// Sets lastKindExhausted to -1 (and DrawProb to NaturalProb for the kinds in
// use) when the last kind in use has no ticket left, else to 0.
void CheckLastKindExhausted(ProbabilityData& p, int kindCount, qint16& lastKindExhausted);
// Recomputes RemainingCount and the natural and used probabilities from the
// counts. Counts are added in 64 bits and sums taken in double; the last kind
// takes the remainder, held within 0 to 1 so that rounding never leaves it
// below zero.
void RecomputeProbabilities(ProbabilityData& p, int kindCount, qint16 lastKindExhausted);
