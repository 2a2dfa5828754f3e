#pragma once

#include "engine/program_context.h"

#include <array>

// The steps of a draw, each on its own so that a test can stand at any edge.
// They take their random numbers from ctx.random only.

// The probability set a draw uses: 1 normal (DrawProb), 2 and 3 the time
// bands, 4 and 5 the ticket-number bands.
inline constexpr int kBandNormal = 1;
inline constexpr int kBandTime1 = 2;
inline constexpr int kBandTime2 = 3;
inline constexpr int kBandCount1 = 4;
inline constexpr int kBandCount2 = 5;

// The kinds taking part: KindCount kept within 1..12.
int KindsInUse(const EnvironmentData& env);

// Seconds since midnight rounded to whole ones, in 0..86399.
int WholeSecondsSinceMidnight(double seconds);

// The band for a draw at nowSeconds (seconds since midnight, whole) with the
// draw number p.CurrentDrawNo. Later bands win where bands overlap; the
// simulation forces its own band; an exhausted last kind forces band 1.
int SelectBand(const ProbabilityData& p, int nowSeconds, const RuntimeValues& run);

// True when the time of day can decide the band: time bands chosen and one
// of them on, no simulation fixing the band, no exhausted last kind forcing
// the normal one.
bool TimeBandCanApply(const ProbabilityData& p, const RuntimeValues& run);

// Picks the kind won by the band's probabilities, raises its DrawnCount, sets
// ctx.run.WinKind and, inside a band, applies the band's exhaustion and cap
// rules. Returns the band used.
int PickKind(ProgramContext& ctx);

// The reach on screens 1 to 4: 0 none, 1 two-way, 2 three-way.
qint16 PickReachState(const EnvironmentData& env, RandomSource& random);
// The reach on the drum screens: 0 none, or 1 to 5 by the screen's shares.
qint16 PickDrumReachState(qint16 reachPercent, const std::array<qint16, 5>& shares,
                          RandomSource& random);
// The reach decision for ctx.run.ScreenNo, into ctx.run.ReachState.
void DecideReach(ProgramContext& ctx);

// Picks the two near-miss kinds by DrawProb into DecoyKind1 and DecoyKind2;
// drops the reach when no decoy can be found or the reach could not be shown
// with kinds that allow one (KindReach).
void PickDecoys(ProgramContext& ctx);
