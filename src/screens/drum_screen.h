#pragma once

#include "screens/draw_screen.h"
#include "screens/drum_motion.h"
#include "screens/drum_reach.h"
#include "screens/drum_view.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

// The settings one drum runs with: screen 5's for the vertical drum, screen
// 6's for the horizontal one (screen 7 takes the same).
struct DrumSettings {
  qint16 Speed = 0;
  qint16 ReachSpeed1 = 0;
  qint16 ReachSpeed2 = 0;
  qint16 ShowText = 0;
  qint16 Manual = 0;
  qint16* Direction = nullptr;  // written by the manual start inputs
};
DrumSettings SettingsOfDrum(EnvironmentData& e, StripDirection drum);

// The pause before a step for a delay setting in milliseconds: a wait ends
// once more than that has passed, and a setting of 0 or less waits not at all.
int StepDelayMs(qint16 setting);

// The direction a drum turns in the next draw, from the one it turned in last.
// Screens 5 and 6 follow their setting (0, 1, 2 alternate, 3 random; the
// manual inputs have already written 0 or 1). Screen 7 has no per-press
// direction, so it alternates whenever the setting or the manual flag asks
// for any kind of change.
qint16 NextDrumDirection(qint16 last, const DrumSettings& s, bool onScreen7, RandomSource& random);

// How a start reached screen 7: the left button or Enter, the right button or
// Space, or display mode's automatic start.
enum class DrumStartInput { Primary, Secondary, Automatic };
// The drum screen 7 runs for a start, or none when the input starts nothing
// (Secondary unless the drums are chosen by hand).
std::optional<StripDirection> ChooseScreen7Drum(qint16 screen7Direction, qint16 screen7Horizontal,
                                                DrumStartInput input, RandomSource& random);

// Drawing screens 5, 6 and 7: the kinds' pictures on a turning drum that
// stops exactly on the result, with reach swings or panels, the win flash,
// the hold and the result as text. Screen 5 turns a vertical drum, screen 6 a
// horizontal one; screen 7 carries both and picks one for every draw. The
// movement is stepped by the spin and reach timers, one step per tick, so Esc
// or closing at any moment leaves nothing running.
class DrumScreen : public DrawScreen {
  Q_OBJECT
 public:
  static constexpr bool kShowsDrumStrips = true;
  static constexpr bool kTurnsDrums = true;
  // screenNo: 5, 6 or 7.
  DrumScreen(int screenNo, ProgramContext& ctx, DrawScreenServices services, QWidget* parent);

  // Where the drums' cells come from; the strip files unless a test or a
  // figure gives its own. Set before load().
  using StripOpener = std::function<std::unique_ptr<DrumCells>(StripDirection, QString* problem)>;
  void setStripOpener(StripOpener opener) { openStrip_ = std::move(opener); }

  // Called after every step of the drum or of a panel (figures time them).
  void setStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }

  int screenNo() const { return screenNo_; }
  // The drum in use, and each drum (null when the screen has none of that kind).
  DrumView* drumView() const { return views_[active_]; }
  DrumView* view(StripDirection drum) const { return views_[index(drum)]; }
  StripDirection activeDrum() const { return static_cast<StripDirection>(active_); }
  const DrumMotion& motion() const { return motion_; }
  const ReachKinds& reachKinds() const { return reachKinds_; }
  qint16 DrumDirection(StripDirection drum) const { return directions_[index(drum)]; }
  qint16 SwingToggle() const { return swingToggle_; }
  qint16 ShownKind() const { return shownKind_; }
  bool TextShown() const { return textShown_; }
  bool QuitRequested() const { return quitRequested_; }
  bool finishing() const { return finishing_; }
  double SpinElapsed() const { return spinElapsed_; }

  QLabel* LB = nullptr;  // the result text, fitted by the base

 protected:
  FlashPalette flashPalette() const override { return {}; }
  CycleRules cycleRules() const override;
  void layoutScreen() override;
  bool startsDrawsInDisplayMode() const override { return true; }
  QString displayModeRefusal() const override;

  // What differs from the other screens: how a start chooses the drum and
  // its direction, and when a stop is taken.
  void startInput(StartInput input) override;
  void stopInput(bool testsStopByClick) override;
  void quitWhileDrawing() override { quitRequested_ = true; }
  bool putsResultAway() override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  void showKind(int) override {}
  void hideKind(int) override {}
  void setFlashColours(qint32 back, qint32 fore) override;
  void restoreColours() override;
  void setTimerRunning(CycleTimer timer, bool running) override;
  void drawStarting() override;
  void reachStarting(int shownKind) override;
  void resultReached(int winKind, bool afterReach) override;
  void showResultText(int kind) override;
  void hideResultText() override;
  void drawFinished() override;

 private:
  static int index(StripDirection drum) { return drum == StripDirection::Vertical ? 0 : 1; }
  bool hasDrum(StripDirection drum) const { return views_[index(drum)] != nullptr; }
  DrumSettings settings() const;
  bool openStrip(StripDirection drum);
  void selectDrum(StripDirection drum);
  void ShowResultText(int kind);
  void beginSpin();
  void spinStep();
  void reachStep();
  void setReachPace();
  void endSpin();
  void showMotion();
  bool iconsWithStop() const;
  void startFrom(DrumStartInput input);

  int screenNo_;
  StripOpener openStrip_;
  std::function<void()> stepObserver_;
  std::array<DrumView*, 2> views_{};
  int active_ = 0;
  DrumMotion motion_;
  std::optional<DrumReach> reach_;
  ReachKinds reachKinds_;
  std::array<qint16, 2> directions_{};
  std::optional<StripDirection> pendingDrum_;
  qint16 swingToggle_ = 0;
  qint16 shownKind_ = 0;
  bool textShown_ = false;
  bool quitRequested_ = false;
  bool quitTold_ = false;
  bool finishing_ = false;
  bool stopRequested_ = false;
  double spinElapsed_ = 0;
};

// Screens 5, 6 and 7 differ only in their number (which drums, which settings).
template <int N>
class DrumScreenNo final : public DrumScreen {
 public:
  DrumScreenNo(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr)
      : DrumScreen(N, ctx, std::move(services), parent) {}
  // With the real draw, sound and pointer services.
  explicit DrumScreenNo(ProgramContext& ctx, QWidget* parent = nullptr);
};

using POMU_M5 = DrumScreenNo<5>;
using POMU_M6 = DrumScreenNo<6>;
using POMU_M7 = DrumScreenNo<7>;
