#include "engine/simulation.h"

#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/draw_in_memory.h"
#include "engine/draw_journal.h"
#include "engine/draw_picks.h"
#include "engine/drawing_log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// One band of the run: where it starts and ends in the run, the band number
// the draw then uses and the two band lines.
struct RunBand {
  bool on;
  qint64 start;
  qint64 end;  // first draw after the band
  int band;
  SimulationMarker startLine;
  SimulationMarker endLine;
  qint32 startValue;
  qint32 endValue;
};

qint32 Seconds(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }

std::array<RunBand, 4> RunBands(const ProbabilityData& p, const SimulationSegments& s) {
  const qint64 l0 = s.lengths[0];
  const qint64 band1End = l0 + s.lengths[1];
  const qint64 band2Start = band1End + s.lengths[2];
  const qint64 band2End = band2Start + s.lengths[3];
  return {{
      {AsksTimeBand1(p), l0, band1End, kBandTime1, SimulationMarker::Time1Start,
       SimulationMarker::Time1End, Seconds(p.TimeBand1Start), Seconds(p.TimeBand1End)},
      {AsksTimeBand2(p), band2Start, band2End, kBandTime2, SimulationMarker::Time2Start,
       SimulationMarker::Time2End, Seconds(p.TimeBand2Start), Seconds(p.TimeBand2End)},
      {p.BandMode == 2 && p.CountBand1On == 1, l0, band1End, kBandCount1,
       SimulationMarker::Count1Start, SimulationMarker::Count1End, p.CountBand1Start,
       p.CountBand1End},
      {p.BandMode == 2 && p.CountBand2On == 1, band2Start, band2End, kBandCount2,
       SimulationMarker::Count2Start, SimulationMarker::Count2End, p.CountBand2Start,
       p.CountBand2End},
  }};
}

QString MarkerLabel(SimulationMarker marker) {
  switch (marker) {
    case SimulationMarker::Time1Start: return QStringLiteral("任意設定確率１(時間帯開始)");
    case SimulationMarker::Time1End: return QStringLiteral("任意設定確率１(時間帯終了)");
    case SimulationMarker::Time2Start: return QStringLiteral("任意設定確率２(時間帯開始)");
    case SimulationMarker::Time2End: return QStringLiteral("任意設定確率２(時間帯終了)");
    case SimulationMarker::Count1Start: return QStringLiteral("任意設定確率１(本数帯開始)");
    case SimulationMarker::Count1End: return QStringLiteral("任意設定確率１(本数帯終了)");
    case SimulationMarker::Count2Start: return QStringLiteral("任意設定確率２(本数帯開始)");
    case SimulationMarker::Count2End: return QStringLiteral("任意設定確率２(本数帯終了)");
    case SimulationMarker::None: break;
  }
  return {};
}

bool IsTimeMarker(SimulationMarker marker) {
  return marker >= SimulationMarker::Time1Start && marker <= SimulationMarker::Time2End;
}

qint32 RemainingFrom(const ProbabilityData& p, int kinds) {
  qint64 drawn = 0;
  for (int i = 0; i < kinds; ++i) drawn += p.DrawnCount[i];
  return static_cast<qint32>(p.TotalCount - drawn);
}

}  // namespace

QString SimulationTimeText(const QTime& time) {
  return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : QStringLiteral("0:00:00");
}

QString SimulationLineText(const SimulationLine& line) {
  if (line.marker != SimulationMarker::None) {
    const QString value = IsTimeMarker(line.marker)
                              ? SimulationTimeText(QTime(0, 0).addSecs(line.value))
                              : QString::number(line.value);
    return MarkerLabel(line.marker) + value;
  }
  QString text = QString::number(line.value).rightJustified(7) + QStringLiteral("   ") +
                 QString::number(line.kindNo).rightJustified(2) + QLatin1Char(' ');
  text += line.reachState > 0 ? QStringLiteral("R%1").arg(line.reachState).leftJustified(2)
                              : QStringLiteral("  ");
  // The flash mark of the legend: the simulation never sets it.
  text += QStringLiteral("  ");
  text += QString(std::max<int>(0, line.stars), QLatin1Char('*'));
  return text;
}

qint64 SimulationSegments::total() const {
  qint64 sum = 0;
  for (qint32 length : lengths) sum += length;
  return sum;
}

bool AsksTimeBand1(const ProbabilityData& p) { return p.BandMode == 1 && p.TimeBand1On == 1; }
bool AsksTimeBand2(const ProbabilityData& p) { return p.BandMode == 1 && p.TimeBand2On == 1; }

SimulationSegments CountBandSegments(const ProbabilityData& p) {
  SimulationSegments s;
  if (p.BandMode != 2) return s;
  const auto clamp32 = [](qint64 v) {
    return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
  };
  if (p.CountBand1On == 1) {
    s.lengths[0] = clamp32(qint64(p.CountBand1Start) - 1);
    s.lengths[1] = clamp32(qint64(p.CountBand1End) - p.CountBand1Start + 1);
  }
  if (p.CountBand2On == 1) {
    // Counted from the end of band 1 when it is on, from the first draw when
    // it is off: either way band 2 starts at its own draw number.
    const qint64 beforeBand2 = qint64(s.lengths[0]) + s.lengths[1];
    s.lengths[2] = clamp32(qint64(p.CountBand2Start) - 1 - beforeBand2);
    s.lengths[3] = clamp32(qint64(p.CountBand2End) - p.CountBand2Start + 1);
  }
  return s;
}

std::optional<qint32> LeadingNumber(const QString& answer) {
  if (answer.isEmpty()) return std::nullopt;
  // Full-width digits and signs typed through the input method count as digits.
  const QByteArray text = answer.normalized(QString::NormalizationForm_KC).toLatin1();
  qsizetype i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  qsizetype count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const qsizetype mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) i = mark;
  }
  const double value = std::strtod(text.mid(start, i - start).constData(), nullptr);
  if (!std::isfinite(value))
    return value < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
  const double rounded = std::nearbyint(std::clamp<double>(
      value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
  return static_cast<qint32>(rounded);
}

Simulation::Simulation(ProgramContext& ctx)
    : ctx_(ctx), snapshot_(ctx.prob), storedStock_(ctx.prob) {}

void Simulation::startRun(const SimulationSegments& segments) {
  segments_ = segments;
  // The same stock rule as a draw: nothing is drawn from a stock that may not be.
  runLength_ = StockMayBeDrawn(ctx_) ? std::max<qint32>(0, ctx_.prob.RemainingCount) : 0;
  runDone_ = 0;
  runRecords_.clear();
  running_ = true;
}

int Simulation::bandFor(qint64 n, std::vector<SimulationLine>& out) const {
  int band = kBandNormal;
  for (const RunBand& b : RunBands(ctx_.prob, segments_)) {
    if (!b.on) continue;
    if (n == b.start) out.push_back({b.startValue, 0, 0, 0, b.startLine});
    if (n == b.end) out.push_back({b.endValue, 0, 0, 0, b.endLine});
    if (b.start <= n && n < b.end) band = b.band;
  }
  return band;
}

int Simulation::drawSome(int maxDraws, std::vector<SimulationLine>& out) {
  if (!running_) return 0;
  ProbabilityData& p = ctx_.prob;
  RuntimeValues& run = ctx_.run;
  const int kinds = KindsInUse(ctx_.env);
  const bool logging = ctx_.env.LogOn == -1;
  // The run's records are kept for the registration mode, in which its draws
  // become real. One moment for the records of a batch: a batch takes a few
  // milliseconds and the log keeps whole seconds, so reading the clock per
  // record would only cost time.
  const QDateTime when = logging ? ctx_.clock.now() : QDateTime();
  int made = 0;
  while (made < maxDraws && runDone_ < runLength_) {
    run.SimulationOn = -1;
    run.SimulationBand = static_cast<qint16>(bandFor(counter_, out));
    DecideTicket(ctx_);
    DecideShow(ctx_);
    if (logging)
      runRecords_ += BuildLogRecord(p.TotalCount - p.RemainingCount,
                                    static_cast<qint16>(run.WinKind + 1), run.ReachState, when);
    ++counter_;
    ++runDone_;
    ++made;
    out.push_back({counter_, static_cast<qint8>(run.WinKind + 1),
                   static_cast<qint8>(run.ReachState), static_cast<qint8>(kinds - run.WinKind),
                   SimulationMarker::None});
  }
  return made;
}

bool Simulation::finishRun() {
  if (!running_) return true;
  running_ = false;
  const QByteArray records = std::exchange(runRecords_, QByteArray());
  if (runDone_ == 0 || IsDemonstration(ctx_.env)) return true;
  // The run's stock is one step that also names the operator's own stock: a
  // crash leaves the opening state or the whole run, and the next start puts
  // the opening stock back as a クリア would. The log stays as it is.
  const ProbabilityData real = putBackStock();
  StockChange change;
  change.stockAfter = &ctx_.prob;
  change.stockBefore = &storedStock_;
  change.realStock = &real;
  change.realStockBefore = realStockOnDisk(real);
  if (!MakeStockChangeDurable(ctx_, change)) {
    // Not stored: the run is as if not drawn.
    ctx_.prob = storedStock_;
    return false;
  }
  storedStock_ = ctx_.prob;
  storedRecords_ += records;
  runStored_ = true;
  return true;
}

const ProbabilityData* Simulation::realStockOnDisk(const ProbabilityData& real) const {
  return runStored_ ? &real : nullptr;
}

ProbabilityData Simulation::putBackStock() const {
  ProbabilityData p = ctx_.prob;
  p.SetCount = snapshot_.SetCount;
  p.DrawnCount = snapshot_.DrawnCount;
  p.NaturalProb = snapshot_.NaturalProb;
  p.DrawProb = snapshot_.DrawProb;
  p.TimeBand1Prob = snapshot_.TimeBand1Prob;
  p.TimeBand2Prob = snapshot_.TimeBand2Prob;
  p.CountBand1Prob = snapshot_.CountBand1Prob;
  p.CountBand2Prob = snapshot_.CountBand2Prob;
  p.TimeBand1Cap = snapshot_.TimeBand1Cap;
  p.TimeBand2Cap = snapshot_.TimeBand2Cap;
  p.CountBand1Cap = snapshot_.CountBand1Cap;
  p.CountBand2Cap = snapshot_.CountBand2Cap;
  p.TimeBand1On = snapshot_.TimeBand1On;
  p.TimeBand2On = snapshot_.TimeBand2On;
  p.CountBand1On = snapshot_.CountBand1On;
  p.CountBand2On = snapshot_.CountBand2On;
  // The remaining stock follows from the counts put back: a remaining count
  // above them would let the next draws hand out tickets that do not exist.
  p.RemainingCount = RemainingFrom(p, KindsInUse(ctx_.env));
  p.CurrentDrawNo = p.TotalCount - p.RemainingCount + 1;
  return p;
}

bool Simulation::putBack() {
  const ProbabilityData real = putBackStock();
  StockChange change;
  change.stockAfter = &real;
  change.stockBefore = &storedStock_;
  change.realStockBefore = realStockOnDisk(real);
  if (!MakeStockChangeDurable(ctx_, change)) {
    // The journal still names the operator's stock: the next draw carries
    // the step out again, so that it never draws from a rehearsal.
    if (runStored_) ctx_.run.JournalNeedsReplay = true;
    return false;
  }
  ctx_.prob = real;
  storedStock_ = real;
  counter_ = 0;
  runStored_ = false;
  storedRecords_.clear();
  return true;
}

bool Simulation::keepStoredRuns() {
  const ProbabilityData real = putBackStock();
  StockChange change;
  change.stockAfter = &storedStock_;
  change.stockBefore = &storedStock_;
  change.records = storedRecords_;
  change.realStockBefore = realStockOnDisk(real);
  if (!MakeStockChangeDurable(ctx_, change)) {
    // Draws that cannot be logged are not made real.
    putBack();
    return false;
  }
  // The kept draws are real now: a later put-back returns to them.
  snapshot_ = storedStock_;
  ctx_.prob = storedStock_;
  counter_ = 0;
  runStored_ = false;
  storedRecords_.clear();
  return true;
}
