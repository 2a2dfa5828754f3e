#pragma once

#include <QtGlobal>

#include <functional>

// The drum of screens 5 to 7 as pure stepping logic: a timer calls one step
// at a time and a test steps it against a fake clock. Nothing here waits.
//
// The strip is one cell per kind, stacked along the drum's axis; StripOffset
// is where the strip's start lies on the screen (0 down to -DrumSpan), and
// kind k is on screen when StripOffset is -CellOffset(k). Direction 0 makes
// StripOffset decrease, direction 1 makes it increase.

// A half-pixel step is rounded to the even neighbour (9.5 -> 10, 12.5 -> 12).
qint32 RoundHalfEven(double value);

struct DrumGeometry {
  int cell = 0;   // CellSize in whole pixels: H (vertical drum) or W (horizontal)
  int cross = 0;  // the other side of a cell: W (vertical drum) or H
  int kinds = 0;  // cells on the drum
  qint32 DrumSpan = 0;
  qint16 MaxStep = 0;
  float StepIncrement = 1;

  float CellSize() const { return static_cast<float>(cell); }
  qint32 CellOffset(int kind) const { return kind * cell; }
};

// cell: the cell's extent along the drum's axis; cross: the other side.
DrumGeometry MakeDrumGeometry(int cell, int cross, int kinds);

// Distances and steps of the last three slowing phases of the first spin.
struct SpinTail {
  int near1 = 150;
  double step1 = 3;
  int near2 = 100;
  double step2 = 2;
  int near3 = 50;
  double step3 = 1;
};
SpinTail VerticalSpinTail();
// Screen 6's horizontal drum; screen 7's takes 3 pixels in place of 4 at first.
SpinTail HorizontalSpinTail(bool onScreen7);

// Which reach panel is out, and where.
enum class PanelKind { None, TwoFace, ThreeFace };

class DrumMotion {
 public:
  DrumMotion() = default;
  DrumMotion(DrumGeometry geometry, SpinTail tail);

  const DrumGeometry& geometry() const { return g_; }

  // Stands the drum on kind (no movement).
  void placeOn(int kind);
  qint32 StripOffset() const { return offset_; }
  double StepSize() const { return step_; }
  int SpinPhase() const { return spinPhase_; }
  int SwingPhase() const { return swingPhase_; }

  // Distance still to travel in direction dir before kind is on screen,
  // 0 .. DrumSpan - 1.
  qint32 DistanceTo(int kind, int dir) const;
  // The stop cell has just come round: within one full step of the screen and
  // on the far side of it.
  bool armed(int kind) const;
  // The kind exactly on screen, or -1 while the drum stands between two cells.
  int kindOnScreen() const;

  // First spin. spinStep returns true once the drum stands on stopKind
  // (phase 11). firstPhaseOver is asked in phase 2 only: true when a stop was
  // accepted or the spin time ran out.
  void beginSpin(int stopKind, int dir);
  bool spinStep(const std::function<bool()>& firstPhaseOver);

  // A reach swing from rest to kind; true when it stands on it.
  void beginSwing(int kind, int dir);
  bool swingStep();

  // Reach panels. The two-face panel shows the drum's kind on its first face
  // and the other candidate on its second; the three-face panel shows the
  // drum's kind in the middle. panelOffset is the panel's start relative to
  // the screen along the slide: 0 shows the first face, -cross the second.
  void beginTwoFace(bool stopOnSecond);
  void beginThreeFace(bool stopOnRight, bool stopOnLeft);
  bool panelStep();
  PanelKind panel() const { return panel_; }
  qint32 panelOffset() const { return panelOffset_; }
  int panelVelocity() const { return panelVelocity_; }
  qint32 PanelTicks() const { return panelTicks_; }
  // Takes the panel away.
  void hidePanel() { panel_ = PanelKind::None; }

 private:
  // Moves one step in dir; in a slowing phase never past target.
  void move(double step, int dir, qint32 slowingDistance);
  void runUp(int& phase);
  // Once near, the next phase moves by step.
  void slowDown(int& phase, bool near, double step);
  bool twoFaceStep();
  bool threeFaceStep();

  DrumGeometry g_;
  SpinTail tail_;
  qint32 offset_ = 0;
  double step_ = 0;
  int spinPhase_ = 0;
  int swingPhase_ = 0;
  int target_ = 0;
  int dir_ = 0;

  PanelKind panel_ = PanelKind::None;
  qint32 panelOffset_ = 0;
  int panelVelocity_ = 0;
  qint32 panelTicks_ = 0;
  bool stopA_ = false;  // two-face: on the second face; three-face: on the right face
  bool stopB_ = false;  // three-face: on the left face
};
