#include "engine/draw_picks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDecoyAttempts = 101;

bool HasTicket(const ProbabilityData& p, int kind) { return p.DrawnCount[kind] < p.SetCount[kind]; }

bool InTimeBand(const QTime& start, const QTime& end, int nowSeconds) {
  // Both ends are inside; a band whose start is later than its end never applies.
  return start.msecsSinceStartOfDay() / 1000 <= nowSeconds &&
         nowSeconds <= end.msecsSinceStartOfDay() / 1000;
}

// What a band reads and, when the kind won is used up, what it clears.
struct BandArrays {
  std::array<float, 12>* probabilities;
  const std::array<qint32, 12>* caps;
  std::array<float, 12>* sameKindBands[2];
};

BandArrays ArraysOf(ProbabilityData& p, int band) {
  switch (band) {
    case kBandTime1:
      return {&p.TimeBand1Prob, &p.TimeBand1Cap, {&p.TimeBand1Prob, &p.TimeBand2Prob}};
    case kBandTime2:
      return {&p.TimeBand2Prob, &p.TimeBand2Cap, {&p.TimeBand1Prob, &p.TimeBand2Prob}};
    case kBandCount1:
      return {&p.CountBand1Prob, &p.CountBand1Cap, {&p.CountBand1Prob, &p.CountBand2Prob}};
    case kBandCount2:
      return {&p.CountBand2Prob, &p.CountBand2Cap, {&p.CountBand1Prob, &p.CountBand2Prob}};
    default: return {&p.DrawProb, nullptr, {nullptr, nullptr}};
  }
}

// Walks the kinds with a running sum; the first kind whose sum exceeds r is
// won, and the last kind takes whatever the others leave. A kind with no
// ticket left takes no part while any kind still has one: a band or manual
// probability set before the kind ran out, or a rounding remainder left to an
// exhausted last kind, must never hand out a ticket that does not exist.
int WalkKinds(const std::array<float, 12>& probabilities, const ProbabilityData& p, int count,
              double r) {
  const int last = count - 1;
  bool anyTicket = false;
  for (int i = 0; i < count; ++i) anyTicket = anyTicket || HasTicket(p, i);
  const auto share = [&](int i) -> double {
    if (anyTicket && !HasTicket(p, i)) return 0.0;
    return probabilities[i];
  };

  if (!anyTicket || HasTicket(p, last)) {
    double sum = 0;
    for (int i = 0; i < last; ++i) {
      sum += share(i);
      if (r < sum) return i;
    }
    return last;
  }

  // The last kind is used up: spread r over the kinds that still have tickets,
  // by their probabilities, or by their tickets when those are all zero.
  std::array<double, 12> shares{};
  double total = 0;
  for (int i = 0; i < last; ++i) total += shares[i] = std::max(0.0, share(i));
  if (total <= 0) {
    for (int i = 0; i < last; ++i)
      total += shares[i] = HasTicket(p, i) ? p.SetCount[i] - p.DrawnCount[i] : 0;
  }
  const double scaled = r * total;
  double sum = 0;
  int lastWithShare = 0;
  for (int i = 0; i < last; ++i) {
    if (shares[i] <= 0) continue;
    lastWithShare = i;
    sum += shares[i];
    if (scaled < sum) return i;
  }
  return lastWithShare;
}

// One decoy search: up to 101 random numbers walked over the kinds not
// excluded by their DrawProb. -1 when none was found.
int FindDecoy(const ProgramContext& ctx, int count, int excluded1, int excluded2) {
  for (int attempt = 0; attempt < kDecoyAttempts; ++attempt) {
    const double r = ctx.random.next();
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      if (i == excluded1 || i == excluded2) continue;
      sum += ctx.prob.DrawProb[i];
      if (sum > r) return i;
    }
    // No other kind has any probability: no number will ever find one.
    if (sum == 0) return -1;
  }
  return -1;
}

bool AllowsReach(const EnvironmentData& env, int kind) {
  return kind >= 0 && kind < 12 && env.KindReach[kind] == 1;
}

}  // namespace

int WholeSecondsSinceMidnight(double seconds) {
  // The last half second of the day rounds to 86400, a moment that is
  // midnight of the next day: a band starting at 00:00:00 holds it.
  const long whole = std::lround(seconds);
  return whole >= 86400 ? 0 : static_cast<int>(whole);
}

int KindsInUse(const EnvironmentData& env) { return std::clamp<int>(env.KindCount, 1, 12); }

int SelectBand(const ProbabilityData& p, int nowSeconds, const RuntimeValues& run) {
  int band = kBandNormal;
  if (p.BandMode == 1 && p.TimeBand1On == 1 &&
      InTimeBand(p.TimeBand1Start, p.TimeBand1End, nowSeconds))
    band = kBandTime1;
  if (p.BandMode == 1 && p.TimeBand2On == 1 &&
      InTimeBand(p.TimeBand2Start, p.TimeBand2End, nowSeconds))
    band = kBandTime2;
  if (p.BandMode == 2 && p.CountBand1On == 1 && p.CountBand1Start <= p.CurrentDrawNo &&
      p.CurrentDrawNo <= p.CountBand1End)
    band = kBandCount1;
  if (p.BandMode == 2 && p.CountBand2On == 1 && p.CountBand2Start <= p.CurrentDrawNo &&
      p.CurrentDrawNo <= p.CountBand2End)
    band = kBandCount2;
  if (run.SimulationOn == -1) {
    // A band number the simulation cannot mean falls back to the normal one.
    band = (run.SimulationBand >= kBandNormal && run.SimulationBand <= kBandCount2)
               ? run.SimulationBand
               : kBandNormal;
  }
  if (run.LastKindExhausted == -1) band = kBandNormal;
  return band;
}

bool TimeBandCanApply(const ProbabilityData& p, const RuntimeValues& run) {
  return p.BandMode == 1 && (p.TimeBand1On == 1 || p.TimeBand2On == 1) && run.SimulationOn != -1 &&
         run.LastKindExhausted != -1;
}

int PickKind(ProgramContext& ctx) {
  ProbabilityData& p = ctx.prob;
  const int count = KindsInUse(ctx.env);
  // The clock is asked only when its answer can change the band: a
  // simulation of a whole stock would otherwise read it once per ticket.
  const int nowSeconds = TimeBandCanApply(p, ctx.run)
                             ? WholeSecondsSinceMidnight(ctx.clock.secondsSinceMidnight())
                             : 0;
  const int band = SelectBand(p, nowSeconds, ctx.run);
  const BandArrays arrays = ArraysOf(p, band);

  const int won = WalkKinds(*arrays.probabilities, p, count, ctx.random.next());
  p.DrawnCount[won] += 1;
  ctx.run.WinKind = static_cast<qint16>(won);

  if (band != kBandNormal) {
    if (p.DrawnCount[won] >= p.SetCount[won]) {
      p.NaturalProb[won] = 0;
      p.DrawProb[won] = 0;
      (*arrays.sameKindBands[0])[won] = 0;
      (*arrays.sameKindBands[1])[won] = 0;
    }
    // The cap counts every ticket of the kind drawn so far, inside the band or not.
    if (p.DrawnCount[won] >= (*arrays.caps)[won]) (*arrays.probabilities)[won] = 0;
  }
  return band;
}

qint16 PickReachState(const EnvironmentData& env, RandomSource& random) {
  if (100.0 * random.next() < env.ReachPercent)
    return 100.0 * random.next() < env.ReachTwoChoicePercent ? 1 : 2;
  return 0;
}

qint16 PickDrumReachState(qint16 reachPercent, const std::array<qint16, 5>& shares,
                          RandomSource& random) {
  // Screens 1-4 compare with "<", the drums with "not more than": a reach
  // percentage p gives the drums a reach in (p + 1) of 100 draws.
  const int a = static_cast<int>(100.0 * random.next());
  if (reachPercent < a) return 0;
  const int b = static_cast<int>(100.0 * random.next());
  int sum = 0;
  for (int k = 0; k < 5; ++k) {
    sum += shares[k];
    if (sum > b) return static_cast<qint16>(k + 1);
  }
  // Shares edited by hand to less than 100 reach no sort of reach: show none.
  return 0;
}

void DecideReach(ProgramContext& ctx) {
  const EnvironmentData& env = ctx.env;
  switch (ctx.run.ScreenNo) {
    case 5:
      ctx.run.ReachState = PickDrumReachState(env.ReachPercent, env.Screen5ReachShare, ctx.random);
      break;
    case 6:
      ctx.run.ReachState = PickDrumReachState(env.ReachPercent, env.Screen6ReachShare, ctx.random);
      break;
    case 7:
      ctx.run.ReachState = PickDrumReachState(
          env.ReachPercent,
          ctx.run.Screen7Horizontal == 1 ? env.Screen6ReachShare : env.Screen5ReachShare,
          ctx.random);
      break;
    default:
      // Screens 1-4, and 0 before the menu has opened any screen.
      ctx.run.ReachState = ctx.run.ScreenNo <= 4 ? PickReachState(env, ctx.random) : 0;
      break;
  }
}

void PickDecoys(ProgramContext& ctx) {
  RuntimeValues& run = ctx.run;
  const int count = KindsInUse(ctx.env);
  // A failed search leaves the decoy of the previous draw; the screens show no reach then.
  const int first = FindDecoy(ctx, count, run.WinKind, -1);
  if (first < 0) {
    run.ReachState = 0;
    return;
  }
  run.DecoyKind1 = static_cast<qint16>(first);
  const int second = FindDecoy(ctx, count, run.WinKind, first);
  if (second < 0) {
    run.ReachState = 0;
    return;
  }
  run.DecoyKind2 = static_cast<qint16>(second);

  const EnvironmentData& env = ctx.env;
  const bool twoKinds = AllowsReach(env, run.WinKind) || AllowsReach(env, first);
  const bool threeKinds = twoKinds || AllowsReach(env, second);
  const bool drum = run.ScreenNo >= 5;
  const bool threeWay = drum ? run.ReachState == 5 : run.ReachState == 2;
  if (run.ReachState > 0 && !(threeWay ? threeKinds : twoKinds)) run.ReachState = 0;
}
