#pragma once

#include "core/kind_pictures.h"
#include "core/kmenu_start_up.h"
#include "core/platform/cursor_control.h"
#include "core/stored_colour.h"
#include "screens/draw_cycle.h"
#include "screens/name_fitting.h"
#include "screens/screen_cover.h"

#include <QCursor>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// The background of a window or panel, and the colour of a label's text.
void SetWindowColour(QWidget* widget, qint32 colour);
void SetTextColour(QWidget* label, qint32 colour);

// The size of the display the drawing screens fill: the one stored in the
// settings, or the audience display's where none is stored.
QSize DrawingDisplaySize(const ProgramContext& ctx);

// What a drawing screen is given: the draw to run (the real one unless a test
// scripts the result; false when it was not saved), the sound player and the
// pointer services. Empty members get the real ones.
struct DrawScreenServices {
  std::function<bool()> draw;
  std::unique_ptr<SoundPlayer> sound;
  std::unique_ptr<CursorControl> cursor;
  // The cycle's timers are only marked as running, never started: a test
  // fires them against its own clock and no real tick can slip in between.
  bool timersSteppedByCaller = false;
};

// The window side of the cycle shared by the drawing screens: a borderless
// window over the whole display, the cycle's timers, the cursor looks and its
// confinement, the order in which inputs act (the result text first, then
// Esc with its question, keys swallowed while a draw finishes, stop, start),
// presses of a key or button already held down ignored, the display-mode
// start, the result shown as a kind's name, and the hook for the
// winning-status table. A screen adds its layout, shows its kinds and says
// what its start and stop inputs do.
class DrawScreen : public QWidget, public DrawCycleView {
  Q_OBJECT
 public:
  DrawScreen(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr);
  ~DrawScreen() override;

  // Load: re-reads the settings and prepares the screen. False when the
  // screen cannot open: no ticket is left (the program has then been told to
  // end), or what it shows could not be had (it has said so).
  bool load();

  // Screens that show the drum strips have them built again before they open
  // when the kinds' names or pictures changed (OpenModalScreen).
  static constexpr bool kShowsDrumStrips = false;
  // Drum screens measure the drums first when a first start left that to them.
  static constexpr bool kTurnsDrums = false;

  // Shows the loaded screen over the whole display, modal, and returns when it
  // has closed (screens 2 to 7).
  void execFullScreen();

  // The winning-status table, shown modally by whoever sets it.
  void setStatusTableAction(std::function<void()> action) { statusTable_ = std::move(action); }

  const DrawCycle& cycle() const { return *cycle_; }
  // The band the pointer is confined to while CursorClip is -1 (PicCsr).
  QRect cursorBand() const { return cursorBand_; }
  CursorLook cursorLook() const { return cursorLook_; }

  // What stands over the screen at the end of the event and while the
  // operator answers Esc's question.
  const ScreenCover* cover() const { return cover_; }

  // The label that carries the result name, and its fitting for each kind.
  QLabel* resultLabel() const { return resultLabel_; }
  const LabelFitting& labelFit(int kind) const { return resultFits_[static_cast<size_t>(kind)]; }

  // Every timer of the cycle in CycleTimer order: tests step them.
  bool timerRunning(int index) const { return running_[static_cast<size_t>(index)]; }
  std::array<QTimer*, kCycleTimerCount> cycleTimers() {
    return {&TMR_SLT1, &TMR_SLT2, &TMR_BK1, &TMR_BK2, &TMR_BK3, &holdTimer_, &DispTM};
  }

  QTimer TMR_SLT1;
  QTimer TMR_SLT2;
  QTimer TMR_BK1;
  QTimer TMR_BK2;
  QTimer TMR_BK3;
  QTimer DispTM;

 signals:
  void closed();

 protected:
  // Screen-specific parts of load: intervals, captions, layout.
  virtual FlashPalette flashPalette() const = 0;
  virtual CycleRules cycleRules() const { return {}; }
  virtual void layoutScreen() = 0;
  // What the screen shows and must have before it opens (the pictures of
  // screen 4). False: the screen has told the operator and does not open.
  virtual bool loadContent() { return true; }
  // Screens 3 to 7 start draws by themselves in display mode.
  virtual bool startsDrawsInDisplayMode() const { return false; }
  // Why display mode cannot start draws on this screen as it is set up
  // (the message shown instead of the automatic start); empty when it can.
  virtual QString displayModeRefusal() const { return {}; }
  bool inDisplayMode() const { return ctx_.env.DisplayMode == -1; }

  // The inputs that start a draw on an idle screen and stop a spinning one.
  enum class StartInput { Enter, Space, LeftButton, RightButton };
  // Enter and Space on an idle screen outside display mode (the mouse
  // buttons as the screen's own click handling passes them on). The base
  // starts a draw on Enter and the left button and shows the winning-status
  // table on Space.
  virtual void startInput(StartInput input);
  // Enter while spinning, and a click the screen takes as a stop.
  virtual void stopInput(bool testsStopByClick) { cycle_->requestStop(testsStopByClick); }
  // Esc confirmed while a draw was running.
  virtual void quitWhileDrawing() {}
  // A key that the screen takes to put its shown result away before anything
  // else (drum screens: the result name that stayed from the win flash).
  virtual bool putsResultAway() { return false; }

  // Inputs for the screens.
  void startOrStop(bool testsStopByClick);
  void showStatusTableIfIdle();

  // Any key or mouse button while the result text is up only dismisses it
  // (a child widget that takes mouse presses itself must leave them to the
  // screen, as the labels and pictures here do).
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  void setTimerRunning(CycleTimer timer, bool running) override;
  void setCursorLook(CursorLook look) override;
  void showEventEnd() override;

  // The result as a kind's name over the whole display (screens 4 to 7):
  // fitted for every kind at load, shown on the window's surface. The label
  // is made once, by the screens that show it.
  QLabel* makeResultLabel();
  bool fitResultNames(const NameFitRule& rule);
  void showResultName(int kind);
  void hideResultName();
  bool resultNameShown() const;

  static int intervalMs(qint16 hundredths);
  // A font or size of the screen's settings could not be applied.
  void reportBadFont();

  ProgramContext& ctx_;
  DrawScreenServices services_;
  std::unique_ptr<DrawCycle> cycle_;
  QRect cursorBand_;

 private:
  QTimer* timerFor(CycleTimer timer);
  void unload();
  void clipCursor();
  QCursor iconCursor(const QString& fileName) const;
  // Asks the operator with the draw out of the audience's sight: a plain
  // frame over the screen and every timer of the cycle held until the answer.
  // The frame stays when the answer is yes.
  bool askWithScreenCovered(const QString& text, MessageIcon icon);

  ScreenCover* cover_ = nullptr;

  QLabel* resultLabel_ = nullptr;
  std::array<LabelFitting, 12> resultFits_{};
  QTimer holdTimer_;
  QTimer clipRetry_;
  std::function<void()> statusTable_;
  std::optional<QRect> savedClipRect_;
  bool cursorHidden_ = false;
  bool unloaded_ = false;
  bool dismissedByPress_ = false;  // the last press dismissed the result text
  int clipAttempts_ = 0;
  std::array<bool, kCycleTimerCount> running_{};
  CursorLook cursorLook_ = CursorLook::Crosshair;
  QCursor goCursor_;
  QCursor stopCursor_;
};

// Creates and loads a screen of screens 2 to 7 and shows it modally over the
// whole display; returns when it has closed, or at once when no ticket is left.
// statusTable opens the winning-status table over the screen it is given.
template <class Screen>
void OpenModalScreen(ProgramContext& ctx,
                     const std::function<void(QWidget* fromScreen)>& statusTable = {}) {
  if constexpr (Screen::kShowsDrumStrips) {
    BringDrumStripsUpToDate(ctx);
    if constexpr (Screen::kTurnsDrums) MeasureDrumSpeedsIfPending(ctx);
  }
  Screen screen(ctx);
  if (statusTable) screen.setStatusTableAction([statusTable, &screen] { statusTable(&screen); });
  if (screen.load()) screen.execFullScreen();
}
