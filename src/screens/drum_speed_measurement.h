#pragma once

#include "core/drum_cells.h"
#include "engine/program_context.h"
#include "screens/sound_player.h"

#include <memory>
#include <vector>

// The three drum speeds: the delay per step of the spin, of the swings and of
// the panel slides, in milliseconds.
struct DrumSpeeds {
  qint16 Speed = 50;
  qint16 ReachSpeed1 = 50;
  std::optional<qint16> ReachSpeed2;  // kept as it was when the search gave up
  bool found = false;
  // What the figure rests on: the median time of the passes at the last delay
  // tried, how many passes made each median, and how many passes in all were
  // run again because something held a step up.
  quint32 passMs = 0;
  int passesPerDelay = 0;
  int passesRepeated = 0;
};

// The result for the operator: the speed and what it was measured from.
QString DrumSpeedReport(StripDirection drum, const DrumSpeeds& speeds);

// The search for the drum's speed on this machine, as plain logic against a
// clock: for delays d = 1, 3, 5, ... up to 199, the strip moves one tenth of
// a cell per step, each step after a wait of more than d milliseconds, until
// it has passed one cell; the first d whose pass takes longer than the
// threshold is the spin's delay, and half and 0.35 of it (whole numbers) those
// of the swings and the slides.
//
// One pass is easily thrown: a single stall of the machine (another program,
// the disk) makes a pass at d = 1 look slow and the drum then races. So each
// delay is timed over several passes and judged by their median, and a pass in
// which one step took far longer than the pass's usual step is run again.
class DrumSpeedSearch {
 public:
  enum class Step { Moved, NextPass, Done };

  // cell: the cell's extent along the drum; threshold: 200 ms for the
  // vertical drum, 300 ms for the horizontal one.
  DrumSpeedSearch(int cell, quint32 thresholdMs, quint32 now);

  static constexpr int kPassesPerDelay = 3;
  // A step more than twice the pass's median step and kStallMarginMs longer
  // disturbed the pass.
  static constexpr quint32 kStallMarginMs = 5;
  // Past this many repeats at one delay the machine is taken as it is.
  static constexpr int kRepeatsPerDelay = 6;

  int delay() const { return delay_; }
  // The wait before the next step.
  int waitMs() const { return delay_ + 1; }
  qint32 StripOffset() const { return offset_; }
  // One step after the wait; now is the clock after it.
  Step step(quint32 now);
  const DrumSpeeds& result() const { return result_; }

 private:
  void startPass(quint32 now);
  bool passDisturbed() const;

  int cell_;
  qint32 stepSize_;
  quint32 threshold_;
  quint32 passStart_;
  quint32 lastStep_;
  int delay_ = 1;
  qint32 offset_ = 0;
  std::vector<quint32> stepTimes_;  // of the pass under way
  std::vector<quint32> passTimes_;  // of the passes counted at this delay
  int repeatsAtDelay_ = 0;
  DrumSpeeds result_;
};

// The threshold of a pass for each drum.
quint32 DrumSpeedThresholdMs(StripDirection drum);

// Measures the drum on a full-screen window that paints every step before the
// next wait begins, so the time the display needs is part of the figure. The
// speeds go into the drum's settings of ctx.env; when the measurement was
// started by the defaults routine (DrumSpeedSetupOrigin 0) the settings are
// saved as well, otherwise they are left for the dialog that asked. It makes
// no draw, so it does not ask for tickets left.
DrumSpeeds MeasureDrumSpeed(ProgramContext& ctx, StripDirection drum,
                            std::unique_ptr<SoundPlayer> sound = {});
