#pragma once

#include "screens/drum_motion.h"

#include <array>
#include <functional>

class RandomSource;

// Reach kinds of the drum screens (ReachState): 1 forward swings, 2 reverse
// swings, 3 alternating swings, 4 two-face panel, 5 three-face panel.
struct ReachKinds {
  qint16 ReachKind1 = 0;  // where the first spin stops
  qint16 ReachKind2 = 0;
  qint16 ReachKind3 = 0;
};

// Shuffles the result and its decoys over the reach candidates; a reach with
// one random number, none without a reach.
ReachKinds ChooseReachKinds(int reachState, int winKind, int decoy1, int decoy2,
                            RandomSource& random);

// The reach after the first spin: swings or panel slides between the
// candidates until the reach time is up, then the last move onto the result
// and two settling pauses. The drum stands on ReachKind1 when it begins.
class DrumReach {
 public:
  // What the screen waits before the next step.
  enum class Pace { Swing, Slide, Settle };

  // swingToggle is the screen's, kept from draw to draw.
  DrumReach(DrumMotion& motion, int reachState, ReachKinds kinds, int winKind, int forwardDir,
            qint16& swingToggle);

  // One step. timeUp is asked between moves only, so the last move may run
  // past the reach time. True when the reach is over and the result follows.
  bool step(const std::function<bool()>& timeUp);
  Pace pace() const { return pace_; }
  qint16 ShownKind() const { return shown_; }
  qint16 NextKind() const { return next_; }
  // The faces of the panel out now, in order along the slide.
  std::array<qint16, 3> panelFaces() const;

 private:
  enum class Stage { Choose, Moving, Final, SettleStrip, SettleEnd, Done };

  void beginRegularMove();
  void beginFinalMove();
  int swingDirection();
  bool moveStep();
  void settle();

  DrumMotion& motion_;
  int reachState_;
  ReachKinds kinds_;
  int win_;
  int forward_;
  qint16& swingToggle_;
  qint16 shown_;
  qint16 next_;
  Stage stage_ = Stage::Choose;
  Pace pace_ = Pace::Swing;
};
