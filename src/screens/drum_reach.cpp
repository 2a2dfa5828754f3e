/*
 * Places the result and its decoys on a drum's reach candidates, then runs the reach as a stage
 * machine on a borrowed DrumMotion. Each time a move ends, step chooses a regular or a final move,
 * drives swingStep or panelStep until that move reports done, and then settles on the result. pace
 * tells the screen which step delay comes next. The motion and the swing toggle are held by
 * reference and must outlive the reach.
 */
#include "screens/drum_reach.h"

#include "engine/random_source.h"

ReachKinds ChooseReachKinds(int reachState, int winKind, int decoy1, int decoy2,
                            RandomSource& random) {
  const auto k = [](int v) { return static_cast<qint16>(v); };
  ReachKinds r;
  r.ReachKind1 = k(winKind);
  // In states 1 to 4 the result is first or second with even odds. In state 5 it is first 30% of
  // the time and second 70%, with the decoys around it. Any other state leaves only ReachKind1 as
  // the result and draws no number.
  if (reachState >= 1 && reachState <= 4) {
    if (random.next() < 0.5) {
      r.ReachKind2 = k(decoy1);
    } else {
      r.ReachKind1 = k(decoy1);
      r.ReachKind2 = k(winKind);
    }
  } else if (reachState == 5) {
    const double x = random.next();
    if (x < 0.3)
      r = {k(winKind), k(decoy1), k(decoy2)};
    else if (x < 0.7)
      r = {k(decoy2), k(winKind), k(decoy1)};
    else
      r = {k(decoy1), k(winKind), k(decoy2)};
  }
  return r;
}

DrumReach::DrumReach(DrumMotion& motion, int reachState, ReachKinds kinds, int winKind,
                     int forwardDir, qint16& swingToggle)
    : motion_(motion),
      reachState_(reachState),
      kinds_(kinds),
      win_(winKind),
      forward_(forwardDir == 1 ? 1 : 0),
      swingToggle_(swingToggle),
      shown_(kinds.ReachKind1),
      // The first swing goes to the other candidate, so the participant sees
      // both before the reach settles.
      next_(kinds.ReachKind2) {
  pace_ = reachState_ >= 4 ? Pace::Slide : Pace::Swing;
}

std::array<qint16, 3> DrumReach::panelFaces() const {
  // For three faces, in order from offset 0: the left face (ReachKind2), the middle face where the
  // drum stands (ReachKind1), and the right face (ReachKind3). The two-face panel repeats its
  // second face to fill the array.
  if (reachState_ == 5) return {kinds_.ReachKind2, kinds_.ReachKind1, kinds_.ReachKind3};
  return {kinds_.ReachKind1, kinds_.ReachKind2, kinds_.ReachKind2};
}

int DrumReach::swingDirection() {
  const int reverse = 1 - forward_;
  switch (reachState_) {
    case 1: return forward_;
    case 2: return reverse;
    default:
      // The toggle belongs to the screen, so the alternation carries on from the previous draw's
      // last swing.
      if (swingToggle_ == 0) {
        swingToggle_ = 1;
        return reverse;
      }
      swingToggle_ = 0;
      return forward_;
  }
}

void DrumReach::beginRegularMove() {
  pace_ = reachState_ >= 4 ? Pace::Slide : Pace::Swing;
  if (reachState_ == 4)
    motion_.beginTwoFace(false);
  else if (reachState_ == 5)
    motion_.beginThreeFace(false, false);
  else
    motion_.beginSwing(next_, swingDirection());
  stage_ = Stage::Moving;
}

void DrumReach::beginFinalMove() {
  next_ = static_cast<qint16>(win_);
  stage_ = Stage::Final;
  pace_ = reachState_ >= 4 ? Pace::Slide : Pace::Swing;
  if (reachState_ == 4) {
    // A panel whose home face already shows the result settles without a final move. In state 5,
    // so does a result that is on none of the three faces.
    if (kinds_.ReachKind1 == win_) return settle();
    motion_.beginTwoFace(true);
  } else if (reachState_ == 5) {
    if (kinds_.ReachKind1 == win_) return settle();
    const bool right = kinds_.ReachKind3 == win_;
    const bool left = !right && kinds_.ReachKind2 == win_;
    if (!right && !left) return settle();
    motion_.beginThreeFace(right, left);
  } else {
    motion_.beginSwing(win_, swingDirection());
  }
}

bool DrumReach::moveStep() { return reachState_ >= 4 ? motion_.panelStep() : motion_.swingStep(); }

void DrumReach::settle() {
  pace_ = Pace::Settle;
  if (reachState_ >= 4) {
    // The drum moves under the panel onto the result, then the panel goes.
    motion_.placeOn(win_);
    stage_ = Stage::SettleStrip;
  } else {
    stage_ = Stage::SettleEnd;
  }
  shown_ = static_cast<qint16>(win_);
}

bool DrumReach::step(const std::function<bool()>& timeUp) {
  switch (stage_) {
    case Stage::Choose:
      if (timeUp && timeUp())
        beginFinalMove();
      else
        beginRegularMove();
      // Taking the move's first step in the same call leaves no idle tick between moves. A final
      // move that settled at once waits for the next step.
      if (stage_ == Stage::Moving || stage_ == Stage::Final) return step(timeUp);
      return false;
    case Stage::Moving:
      if (moveStep()) {
        shown_ = next_;
        // Regular moves alternate only between the first two candidates.
        next_ = next_ == kinds_.ReachKind1 ? kinds_.ReachKind2 : kinds_.ReachKind1;
        stage_ = Stage::Choose;
      }
      return false;
    case Stage::Final:
      if (moveStep()) settle();
      return false;
    // Panel reaches spend one step with the strip already on the result under the panel, then one
    // more after the panel is hidden. Swing reaches go straight to SettleEnd.
    case Stage::SettleStrip:
      motion_.hidePanel();
      stage_ = Stage::SettleEnd;
      return false;
    case Stage::SettleEnd: stage_ = Stage::Done; return true;
    case Stage::Done: return true;
  }
  return true;
}
