/*
 * Steps a drum strip and its reach panels one tick at a time, with no waiting of its own. placeOn
 * stands the strip on a kind. Then beginSpin with spinStep, beginSwing with swingStep, or
 * beginTwoFace/beginThreeFace with panelStep advance a phase number that sets the step size, and
 * move applies it, wrapping the offset into (-DrumSpan, 0]. Each step reads the distance to the
 * target before its phase test and moves after it, so a step that changes phase already moves at
 * the new size. Swings and panels share swingPhase_, so only one of them can run at a time; the
 * spin has its own phase.
 */
#include "screens/drum_motion.h"

#include <algorithm>
#include <cmath>

qint32 RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double rest = value - down;
  double result = down;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) result = down + 1;
  return static_cast<qint32>(result);
}

// Cell and cross are kept at least 1, and kinds within 1 to 12. For a 1080-pixel cell, MaxStep is
// 108 (a tenth of the cell, capped to fit qint16) and StepIncrement is 5 (a two-hundredth of the
// cell, at least 1).
DrumGeometry MakeDrumGeometry(int cell, int cross, int kinds) {
  DrumGeometry g;
  g.cell = std::max(1, cell);
  g.cross = std::max(1, cross);
  g.kinds = std::clamp(kinds, 1, 12);
  g.DrumSpan = g.cell * g.kinds;
  g.MaxStep = static_cast<qint16>(std::min(g.cell / 10, 32767));
  g.StepIncrement = static_cast<float>(std::max(1, g.cell / 200));
  return g;
}

SpinTail VerticalSpinTail() { return {}; }

SpinTail HorizontalSpinTail(bool onScreen7) {
  SpinTail tail;
  tail.near1 = 100;
  tail.step1 = onScreen7 ? 3 : 4;
  tail.near2 = 70;
  tail.near3 = 30;
  return tail;
}

namespace {

// A panel's speed grows by one pixel a step up to limit (-20 or 20); the step
// that finds it there moves on to phase next.
void SpeedUp(int& velocity, int& phase, int limit, int next) {
  // With a negative limit, velocity < limit + 1 means at or below the limit. Going from 0 to -20
  // takes 20 changing steps; the 21st step finds the limit.
  if (limit < 0 ? velocity < limit + 1 : velocity >= limit) {
    velocity = limit;
    phase = next;
  } else {
    velocity += limit < 0 ? -1 : 1;
  }
}

}  // namespace

DrumMotion::DrumMotion(DrumGeometry geometry, SpinTail tail) : g_(geometry), tail_(tail) {}

void DrumMotion::placeOn(int kind) {
  offset_ = -g_.CellOffset(std::clamp(kind, 0, g_.kinds - 1));
  step_ = 0;
  spinPhase_ = 0;
  swingPhase_ = 0;
}

// The offset's magnitude grows in direction 0 and shrinks in direction 1, and a negative result is
// wrapped once by DrumSpan. With cell 100, 5 kinds (span 500), offset -120 and kind 3, direction 0
// gives 300 - 120 = 180 and direction 1 gives 120 - 300 + 500 = 320.
qint32 DrumMotion::DistanceTo(int kind, int dir) const {
  const qint32 a = std::abs(offset_);
  const qint32 c = g_.CellOffset(kind);
  qint32 d = dir == 1 ? a - c : c - a;
  if (d < 0) d += g_.DrumSpan;
  return d;
}

// Standing exactly on the kind does not count, because the second test is strict.
bool DrumMotion::armed(int kind) const {
  const qint32 c = g_.CellOffset(kind);
  return std::abs(offset_ + c) <= g_.MaxStep && c < std::abs(offset_);
}

// An offset of -300 with cell 100 gives kind 3, and -350 gives -1.
int DrumMotion::kindOnScreen() const {
  const qint32 a = std::abs(offset_);
  return a % g_.cell == 0 ? static_cast<int>(a / g_.cell) % g_.kinds : -1;
}

void DrumMotion::move(double step, int dir, qint32 slowingDistance) {
  qint32 pixels = RoundHalfEven(step);
  if (slowingDistance >= 0) {
    // Slowing down never carries the drum past its target: followed blindly,
    // a step larger than what is left sends it round again at a crawl, and on
    // very large cells the slow phases could miss their window for ever.
    if (pixels < 1 && slowingDistance > 0) pixels = 1;
    pixels = std::min(pixels, slowingDistance);
  }
  // The wrap keeps the offset in (-DrumSpan, 0], where 0 and -DrumSpan would both show kind 0 and
  // only 0 is kept.
  if (dir == 1) {
    offset_ += pixels;
    if (offset_ > 0) offset_ -= g_.DrumSpan;
  } else {
    offset_ -= pixels;
    if (offset_ <= -g_.DrumSpan) offset_ += g_.DrumSpan;
  }
}

void DrumMotion::runUp(int& phase) {
  // From rest by StepIncrement a step; the step that finds the full step
  // reached sets it exactly and ends the run-up.
  if (step_ < g_.MaxStep) {
    // The last increment can pass MaxStep: with MaxStep 108 and an increment of 5, the step is 110
    // for one tick before the next call sets it to 108.
    step_ += g_.StepIncrement;
  } else {
    step_ = g_.MaxStep;
    ++phase;
  }
}

void DrumMotion::slowDown(int& phase, bool near, double step) {
  if (!near) return;
  step_ = step;
  ++phase;
}

void DrumMotion::beginSpin(int stopKind, int dir) {
  target_ = std::clamp(stopKind, 0, g_.kinds - 1);
  dir_ = dir == 1 ? 1 : 0;
  step_ = 0;
  spinPhase_ = 1;
}

bool DrumMotion::spinStep(const std::function<bool()>& firstPhaseOver) {
  if (spinPhase_ < 1 || spinPhase_ > 10) return spinPhase_ == 11;
  // The distance and the phase are taken before the switch, so the step that arms the stop (phase
  // 3 to 4) still moves unlimited.
  const qint32 d = DistanceTo(target_, dir_);
  const int phase = spinPhase_;
  const double maxStep = g_.MaxStep;
  const auto slowTo = [&](bool near, double step) { slowDown(spinPhase_, near, step); };
  switch (phase) {
    case 1: runUp(spinPhase_); break;
    case 2:
      // If firstPhaseOver is null, the drum keeps full speed and never leaves phase 2.
      if (firstPhaseOver && firstPhaseOver()) spinPhase_ = 3;
      break;
    case 3:
      if (armed(target_)) spinPhase_ = 4;
      break;
    // Phases 4 to 6 slow to a half, a quarter and an eighth of MaxStep at 4, 2 and 1 cells from
    // the target. Phases 7 to 9 use the tail's pixel distances and steps.
    case 4: slowTo(d < 4 * g_.cell, maxStep / 2); break;
    case 5: slowTo(d < 2 * g_.cell, maxStep / 4); break;
    case 6: slowTo(d < g_.cell, maxStep / 8); break;
    case 7: slowTo(d < tail_.near1, tail_.step1); break;
    case 8: slowTo(d < tail_.near2, tail_.step2); break;
    case 9: slowTo(d < tail_.near3, tail_.step3); break;
    // Phase 10 crawls at the tail's last step, held to the remaining distance, until the strip
    // lands exactly; that step sets the step to 0, moves nothing and reports true.
    case 10: slowTo(offset_ + g_.CellOffset(target_) == 0, 0); break;
  }
  // The step that sees the stop cell come round still runs at full speed, so
  // the slowing down covers almost one more turn.
  move(step_, dir_, phase >= 4 ? d : -1);
  return spinPhase_ == 11;
}

void DrumMotion::beginSwing(int kind, int dir) {
  target_ = std::clamp(kind, 0, g_.kinds - 1);
  dir_ = dir == 1 ? 1 : 0;
  step_ = 0;
  swingPhase_ = 1;
}

bool DrumMotion::swingStep() {
  if (swingPhase_ < 1) return true;
  const qint32 d = DistanceTo(target_, dir_);
  const int phase = swingPhase_;
  const double maxStep = g_.MaxStep;
  const auto slowTo = [&](bool near, double step) { slowDown(swingPhase_, near, step); };
  switch (phase) {
    case 1: runUp(swingPhase_); break;
    case 2:
      // The swing has no full-speed wait: it starts slowing the first time the target comes round.
      if (armed(target_)) swingPhase_ = 3;
      break;
    case 3: slowTo(d < 2 * g_.cell, maxStep / 2); break;
    case 4: slowTo(d < g_.cell, maxStep / 4); break;
    case 5: slowTo(2 * d < g_.cell, maxStep / 8); break;
    case 6: slowTo(d < 40, 2); break;
    case 7: slowTo(d < 10, 1); break;
    case 8:
      if (offset_ + g_.CellOffset(target_) == 0) {
        step_ = 0;
        swingPhase_ = 0;
        return true;
      }
      break;
  }
  move(step_, dir_, phase >= 3 ? d : -1);
  return false;
}

// The panel starts on its first face with no speed. It takes over swingPhase_, so a swing still in
// progress stops advancing.
void DrumMotion::beginTwoFace(bool stopOnSecond) {
  panel_ = PanelKind::TwoFace;
  swingPhase_ = 1;
  panelOffset_ = 0;
  panelVelocity_ = 0;
  panelTicks_ = 0;
  stopA_ = stopOnSecond;
  stopB_ = false;
}

void DrumMotion::beginThreeFace(bool stopOnRight, bool stopOnLeft) {
  panel_ = PanelKind::ThreeFace;
  swingPhase_ = 1;
  panelOffset_ = -g_.cross;
  panelVelocity_ = 0;
  panelTicks_ = 0;
  stopA_ = stopOnRight;
  stopB_ = stopOnLeft;
}

bool DrumMotion::panelStep() {
  if (panel_ == PanelKind::None || swingPhase_ < 1) return true;
  const bool done = panel_ == PanelKind::TwoFace ? twoFaceStep() : threeFaceStep();
  if (done) return true;
  // The velocity set in this step's phase applies on the same step; the step that ends a slide
  // does not move.
  panelOffset_ += panelVelocity_;
  ++panelTicks_;
  return false;
}

// Slides from the first face (offset 0) to the second (-cross), and back unless stopA_ is set. The
// run-up alone moves the panel 1 + 2 + … + 20 + 20 = 230 pixels before phase 2 watches the
// distance.
bool DrumMotion::twoFaceStep() {
  const qint32 a = panelOffset_;
  const qint32 p = g_.cross;
  int& v = panelVelocity_;
  switch (swingPhase_) {
    case 1: SpeedUp(v, swingPhase_, -20, 2); break;
    case 2:
      if (a + p < 40) v = -2, swingPhase_ = 3;
      break;
    case 3:
      if (a + p < 10) v = -1, swingPhase_ = 4;
      break;
    case 4:
      if (a + p <= 0) {
        v = 0;
        swingPhase_ = 5;
        if (stopA_) {
          swingPhase_ = 0;
          return true;
        }
      }
      break;
    case 5: SpeedUp(v, swingPhase_, 20, 6); break;
    case 6:
      if (a >= -39) v = 2, swingPhase_ = 7;
      break;
    case 7:
      if (a >= -9) v = 1, swingPhase_ = 8;
      break;
    case 8:
      if (a >= 0) {
        v = 0;
        swingPhase_ = 0;
        panelOffset_ = 0;  // back on the first face
        panelTicks_ = 0;
        return true;
      }
      break;
  }
  return false;
}

// Makes a circuit from the middle face: to the right face (offset -2·cross), back to the middle,
// on to the left face (offset 0), then back to the middle. stopA_ ends it on the right face and
// stopB_ on the left.
bool DrumMotion::threeFaceStep() {
  const qint32 a = panelOffset_;
  const qint32 p = g_.cross;
  const qint32 c = a + 2 * p;  // 0: the right face on screen
  const qint32 e = a + p;      // 0: the middle face on screen
  int& v = panelVelocity_;
  switch (swingPhase_) {
    case 1: SpeedUp(v, swingPhase_, -20, 2); break;
    case 2:
      if (c < 40) v = -2, swingPhase_ = 3;
      break;
    case 3:
      if (c < 10) v = -1, swingPhase_ = 4;
      break;
    case 4:
      if (c <= 0) {
        v = 0;
        swingPhase_ = 5;
        if (stopA_) {
          swingPhase_ = 0;
          return true;
        }
      }
      break;
    case 5: SpeedUp(v, swingPhase_, 20, 6); break;
    case 6:
      if (e >= -39) v = 2, swingPhase_ = 7;
      break;
    case 7:
      if (e >= -9) v = 1, swingPhase_ = 8;
      break;
    case 8:
      if (e >= 0) v = 0, swingPhase_ = 9;
      break;
    case 9: SpeedUp(v, swingPhase_, 20, 10); break;
    case 10:
      if (a >= -39) v = 2, swingPhase_ = 11;
      break;
    case 11:
      // Still 2 here: the left face may be reached a pixel beyond its place.
      if (a >= -9) v = 2, swingPhase_ = 12;
      break;
    case 12:
      if (a >= 0) {
        v = 0;
        swingPhase_ = 13;
        if (stopB_) {
          swingPhase_ = 0;
          return true;
        }
      }
      break;
    case 13: SpeedUp(v, swingPhase_, -20, 14); break;
    case 14:
      if (e < 40) v = -2, swingPhase_ = 15;
      break;
    case 15:
      if (e < 10) v = -1, swingPhase_ = 16;
      break;
    // The step after slowing to one pixel puts the panel on the middle face, whatever distance
    // remains.
    case 16:
      v = 0;
      swingPhase_ = 0;
      panelOffset_ = -p;  // back on the middle face
      panelTicks_ = 0;
      return true;
  }
  return false;
}
