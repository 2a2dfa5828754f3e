#pragma once

#include "engine/program_context.h"
#include "screens/sound_player.h"

#include <array>
#include <functional>

// The timers a drawing screen runs for its cycle. Spin and Reach are
// TMR_SLT1 and TMR_SLT2; the three flashes are TMR_BK1 to TMR_BK3; Hold ends
// the pause after the result; Display is DispTM, the display-mode automatic
// start.
enum class CycleTimer { Spin, Reach, SpinFlash, ReachFlash, WinFlash, Hold, Display };
inline constexpr int kCycleTimerCount = 7;

enum class CursorLook { Go, Stop, Crosshair, NoDrop };

// What a screen does when the cycle says so. The cycle decides; the screen
// only shows.
class DrawCycleView {
 public:
  virtual ~DrawCycleView() = default;
  virtual void showKind(int kind) = 0;
  virtual void hideKind(int kind) = 0;
  // Colours are 0x00BBGGRR. The fore colour is for the kind on show.
  virtual void setFlashColours(qint32 back, qint32 fore) = 0;
  virtual void restoreColours() = 0;
  virtual void setTimerRunning(CycleTimer timer, bool running) = 0;
  virtual void setCursorLook(CursorLook look) = 0;
  // The screen is idle again.
  virtual void drawFinished() {}

  // Steps where the screens differ; the defaults are screen 1's.
  // Right after a start input was taken (Spinning is -1), before the draw.
  virtual void drawStarting() {}
  // The first phase ended on shownKind and a reach follows.
  virtual void reachStarting(int shownKind) { showKind(shownKind); }
  // The result is final: the first phase ended without a reach, or the reach
  // ran out.
  virtual void resultReached(int winKind, bool afterReach) {
    (void)afterReach;
    showKind(winKind);
  }
  // The win flash begins on winKind (before its first tick).
  virtual void winFlashStarting(int winKind) { (void)winKind; }
  // After the win flash (or at once without one) and before the hold pause;
  // and when the hold pause is over, before the result text or the idle screen.
  virtual void holdStarting() {}
  virtual void holdEnded() {}
  // The result stands as text alone (the screen's picture hidden) until the
  // participant dismisses it; then the text goes and the picture comes back.
  virtual void showResultText(int kind) { (void)kind; }
  virtual void hideResultText() {}
  // The last ticket's result has stood its time: the screen shows the end of
  // the event until the operator closes it.
  virtual void showEventEnd() {}
};

// How a screen runs the common cycle.
struct CycleRules {
  // Screen 1 flashes through the spin and the reach (TMR_BK1, TMR_BK2); the
  // box screens flash only the result.
  bool flashesWhileSpinning = true;
  // Spinning stays -1 until FinishDraw ends instead of clearing when the reach
  // runs out, so nothing counts the result's flash and hold as idle time.
  bool spinningUntilFinished = false;
  // Phase-counter steps per win-flash tick.
  int winFlashSteps = 1;
  // After the hold pause the result stands as text until a click or a key
  // (in display mode: 3 s of text, then 1 s of the picture, by themselves).
  bool resultTextAfterHold = false;
};

// The state of one open drawing screen; flags are -1 for yes and 0 for no.
struct DrawScreenState {
  qint16 Spinning = 0;
  qint16 StopRequested = 0;
  qint16 Finishing = 0;
  qint16 ShownKind = 0;
  qint16 NextKind = 0;
  quint32 SpinStart = 0;
  double SpinElapsed = 0;
  quint32 ReachStart = 0;
  quint32 WinFlashStart = 0;
  qint16 StopIconShown = 0;
  qint32 IdleTicks = 0;  // display mode: DispTM ticks since the screen was last busy
  qint16 TextShown = 0;  // the result text waits to be dismissed
};

// Where a draw is between its start and the idle screen.
// ResultText: the result stands as text; AfterResultText: in display mode, the
// second the picture shows again before the screen is idle.
// EventEnd: no ticket is left; the end of the event stands until the operator
// closes it (finishEvent).
enum class CyclePhase { Idle, Spin, Reach, WinFlash, Hold, ResultText, AfterResultText, EventEnd };

// Flash colours: three per group (spin, reach, win), background and text.
struct FlashPalette {
  std::array<qint32, 9> back{};
  std::array<qint32, 9> fore{};
};

// The common cycle of a drawing screen as plain logic: a start runs the draw,
// the spin and reach ticks choose which kind shows, the flash ticks choose
// colours, the sounds play in their order, and the win flash and the hold
// pause are phases ended by ticks rather than waits on the stack, so that
// closing the screen at any moment leaves no loop running under it.
class DrawCycle {
 public:
  DrawCycle(ProgramContext& ctx, DrawCycleView& view, SoundPlayer* player,
            std::function<bool()> draw, FlashPalette palette, CycleRules rules = {});

  // Load: the first kind shown is random. False when no ticket is left; the
  // program has then been told to end.
  bool prepare();

  // A start input on an idle screen. False when the program was told to end,
  // or when the draw could not be saved: the screen then stays idle.
  bool StartDraw();
  // A stop input; clickOnLabel says whether StopByClick applies to it.
  // True when accepted.
  bool requestStop(bool testsStopByClick);

  void spinTick();
  void reachTick();
  // group 0, 1, 2: TMR_BK1, TMR_BK2, TMR_BK3.
  void flashTick(int group);
  // Ends the hold pause, and in display mode the result text's two pauses.
  void holdTick();
  // Any click or key (Esc included) while the result text is up. True when
  // the input was taken by the text: it is then used for nothing else. In
  // display mode the text keeps its time and the input is only swallowed.
  bool dismissResultText();
  // Display mode, every second: a draw starts by itself once the screen has
  // been idle for three ticks (on the fourth tick after loading).
  void displayTick();

  void PlaySound(int n);
  void CloseSound();

  // The operator closed the end of the event: told on the operator's side
  // that the program ends, and it ends. False outside the end of the event.
  bool finishEvent();
  // Esc confirmed: every timer stops and the sound closes; the draw already
  // made stays counted.
  void abandon();

  bool idle() const { return s_.Spinning == 0 && s_.StopRequested == 0 && s_.Finishing == 0; }
  bool ended() const { return ended_; }
  // The last ticket was drawn and its result has stood its time.
  bool eventEnded() const { return eventEnded_; }
  const DrawScreenState& state() const { return s_; }
  CyclePhase phase() const { return phase_; }
  int flashCounter() const { return flashCounter_; }
  // Milliseconds left of the running pause (the hold, or a display-mode
  // pause of the result text); 0 in any other phase.
  int holdRemainingMs() const;
  // Kinds taking part, kept within 1..12 whatever the settings file says.
  int kindCount() const;

 private:
  int randomKind();
  void endFirstPhase();
  void FinishDraw();
  void afterWinFlash();
  void startPause(CyclePhase phase, qint64 ms);
  void endHold();
  void becomeIdle();
  // Idle after a result; the end of the event when that was the last ticket.
  void resultDone();
  void endEvent();
  void playResultSound();
  bool iconsOn() const;
  double secondsSince(quint32 start) const;

  ProgramContext& ctx_;
  DrawCycleView& view_;
  SoundPlayer* player_;
  std::function<bool()> draw_;
  FlashPalette palette_;
  CycleRules rules_;
  DrawScreenState s_;
  CyclePhase phase_ = CyclePhase::Idle;
  int flashCounter_ = 0;
  quint32 holdStart_ = 0;
  qint64 holdLengthMs_ = 0;
  bool ended_ = false;
  bool eventEnded_ = false;
  bool eventFinished_ = false;
};

// The message a screen shows when no ticket is left as it opens (it says how
// to start again, and the screen does not open), and the one given once the
// end of the event is closed (the program then ends).
QString NoTicketsAtLoadMessage();
QString NoTicketsAtStartMessage();
