#include "screens/drum_screen.h"

#include "core/drum_strip.h"
#include "core/stored_colour.h"
#include "screens/name_fitting.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

DrumSettings SettingsOfDrum(EnvironmentData& e, StripDirection drum) {
  if (drum == StripDirection::Vertical)
    return {e.Screen5Speed,    e.Screen5ReachSpeed1, e.Screen5ReachSpeed2,
            e.Screen5ShowText, e.Screen5Manual,      &e.Screen5Direction};
  return {e.Screen6Speed,    e.Screen6ReachSpeed1, e.Screen6ReachSpeed2,
          e.Screen6ShowText, e.Screen6Manual,      &e.Screen6Direction};
}

int StepDelayMs(qint16 setting) { return setting > 0 ? setting + 1 : 0; }

qint16 NextDrumDirection(qint16 last, const DrumSettings& s, bool onScreen7, RandomSource& random) {
  const qint16 setting = s.Direction ? *s.Direction : 0;
  qint16 dir = last;
  if (setting == 0) dir = 0;
  if (setting == 1) dir = 1;
  if (onScreen7) {
    if (setting == 2 || setting == 4 || s.Manual == 1) dir = dir == 0 ? 1 : 0;
  } else if (setting == 2) {
    dir = dir == 0 ? 1 : 0;
  }
  if (setting == 3) dir = random.next() < 0.5 ? 0 : 1;
  return dir;
}

std::optional<StripDirection> ChooseScreen7Drum(qint16 screen7Direction, qint16 screen7Horizontal,
                                                DrumStartInput input, RandomSource& random) {
  if (input == DrumStartInput::Secondary) {
    if (screen7Direction == 2) return StripDirection::Horizontal;
    return std::nullopt;
  }
  switch (screen7Direction) {
    case 0: return screen7Horizontal == 1 ? StripDirection::Vertical : StripDirection::Horizontal;
    case 1: return random.next() < 0.5 ? StripDirection::Vertical : StripDirection::Horizontal;
    case 2:
      if (input == DrumStartInput::Primary) return StripDirection::Vertical;
      return std::nullopt;
    default: return StripDirection::Vertical;
  }
}

DrumScreen::DrumScreen(int screenNo, ProgramContext& ctx, DrawScreenServices services,
                       QWidget* parent)
    : DrawScreen(ctx, std::move(services), parent), screenNo_(screenNo) {
  setWindowTitle(QStringLiteral("抽選%1").arg(QChar(0xFF10 + screenNo)));
  // The three screens share one class: the form's name (POMU_M5 ...) goes on
  // the window, where the help key looks for it.
  setObjectName(QStringLiteral("POMU_M%1").arg(screenNo));
  // The result text lies on the window under the drums and shows while the
  // drum in use is hidden.
  LB = makeResultLabel();
  if (screenNo != 6) views_[0] = new DrumView(StripDirection::Vertical, this);
  if (screenNo != 5) views_[1] = new DrumView(StripDirection::Horizontal, this);
  active_ = screenNo == 6 ? 1 : 0;
  // The drum is moved one step per tick: the next step waits from the end of
  // the last one, so the time a frame takes adds to the set delay.
  TMR_SLT1.setSingleShot(true);
  TMR_SLT2.setSingleShot(true);
  disconnect(&TMR_SLT1, &QTimer::timeout, this, nullptr);
  disconnect(&TMR_SLT2, &QTimer::timeout, this, nullptr);
  connect(&TMR_SLT1, &QTimer::timeout, this, [this] { spinStep(); });
  connect(&TMR_SLT2, &QTimer::timeout, this, [this] { reachStep(); });
}

CycleRules DrumScreen::cycleRules() const {
  CycleRules rules;
  rules.flashesWhileSpinning = false;
  // The screen is busy until the result's flash, hold and text are over.
  rules.spinningUntilFinished = true;
  // Screen 7 follows the setting of the drum in use: the text phase runs
  // when either drum asks for it and is passed over for the other one.
  EnvironmentData& e = ctx_.env;
  const bool vertical =
      screenNo_ != 6 && SettingsOfDrum(e, StripDirection::Vertical).ShowText == -1;
  const bool horizontal =
      screenNo_ != 5 && SettingsOfDrum(e, StripDirection::Horizontal).ShowText == -1;
  rules.resultTextAfterHold = vertical || horizontal;
  return rules;
}

DrumSettings DrumScreen::settings() const { return SettingsOfDrum(ctx_.env, activeDrum()); }

bool DrumScreen::iconsWithStop() const {
  const EnvironmentData& e = ctx_.env;
  return e.CursorVisible == -1 && e.StartStopIcons == -1 && e.StopByClick == -1;
}

bool DrumScreen::openStrip(StripDirection drum) {
  DrumView* view = views_[index(drum)];
  QString problem;
  const StripOpener open = openStrip_ ? openStrip_ : [this](StripDirection d, QString* p) {
    return OpenDrumStrip(ctx_, d, p);
  };
  std::unique_ptr<DrumCells> cells = open(drum, &problem);
  if (!cells) {
    ctx_.prompter.message(QStringLiteral("ドラム画像データ(%1)が読み込めません！\n%2\n"
                                         "ドラム画像を作成し直します。")
                              .arg(DrumStripFileName(drum), problem),
                          MessageIcon::Warning);
    if (ctx_.hooks.rebuildDrumPictures && ctx_.hooks.rebuildDrumPictures())
      cells = open(drum, &problem);
  }
  if (!cells) {
    // Still nothing to show: the kinds' names stand in for their pictures,
    // so the screen can draw rather than stand blank.
    ctx_.prompter.message(QStringLiteral("ドラム画像データ(%1)が作成できませんでした。\n"
                                         "画像の代わりに名前を表示します。")
                              .arg(DrumStripFileName(drum)),
                          MessageIcon::Warning);
    QStringList names;
    for (int i = 0; i < std::clamp<int>(ctx_.env.KindCount, 1, 12); ++i)
      names << ctx_.env.KindName[i];
    cells = std::make_unique<NameDrumCells>(drum, size(), names,
                                            StoredColour(ctx_.env.Screen37BackColor),
                                            StoredColour(ctx_.env.Screen37ForeColor));
  }
  view->setCells(std::move(cells));
  return true;
}

void DrumScreen::layoutScreen() {
  const EnvironmentData& e = ctx_.env;
  SetWindowColour(this, e.Screen1BackColor);
  TMR_BK3.setInterval(intervalMs(e.Screen47FlashInterval));
  shownKind_ = cycle_->state().ShownKind;
  for (StripDirection drum : {StripDirection::Vertical, StripDirection::Horizontal}) {
    DrumView* view = views_[index(drum)];
    if (!view) continue;
    view->setGeometry(rect());
    SetWindowColour(view, e.Screen1BackColor);
    openStrip(drum);
  }
  // Both drums of screen 7 stand on the same kind, so the display shows it
  // whichever lies on top.
  selectDrum(activeDrum());
  if (views_[0] && views_[1]) {
    views_[1 - active_]->setStripOffset(-shownKind_ * (active_ == 0 ? width() : height()));
    views_[1 - active_]->show();
  }
  NameFitRule rule;
  rule.start = 5;
  rule.step = 10;
  rule.maximum = 995;
  if (!fitResultNames(rule)) reportBadFont();
}

QString DrumScreen::displayModeRefusal() const {
  // Display mode draws by itself unless the drum is turned by hand.
  const bool manual = screenNo_ == 7 ? ctx_.env.Screen7Direction == 2 : settings().Manual != 0;
  return manual ? QStringLiteral("動作が手動設定の為ディスプレイモードは実行できません！")
                : QString();
}

void DrumScreen::selectDrum(StripDirection drum) {
  active_ = index(drum);
  const bool vertical = drum == StripDirection::Vertical;
  const int cell = vertical ? height() : width();
  const int cross = vertical ? width() : height();
  const SpinTail tail = vertical ? VerticalSpinTail() : HorizontalSpinTail(screenNo_ == 7);
  motion_ = DrumMotion(MakeDrumGeometry(cell, cross, cycle_->kindCount()), tail);
  motion_.placeOn(shownKind_);
  for (DrumView* view : views_)
    if (view && view != drumView()) {
      view->hide();
      view->releaseCells();
    }
  drumView()->setPanel(PanelKind::None, {}, 0, 0);
  showMotion();
  drumView()->show();
  drumView()->raise();
  drumView()->warmUp();
}

void DrumScreen::ShowResultText(int kind) {
  showResultName(std::clamp(kind, 0, cycle_->kindCount() - 1));
  textShown_ = true;
}

void DrumScreen::showMotion() {
  DrumView* view = drumView();
  view->setStripOffset(motion_.StripOffset());
  if (motion_.panel() == PanelKind::None) {
    view->setPanel(PanelKind::None, {}, 0, 0);
    return;
  }
  // The vertical drum's panels slide sideways and jitter a pixel up and
  // down; the horizontal drum's slide up and down without jitter.
  const bool vertical = activeDrum() == StripDirection::Vertical;
  const int jitter = vertical ? -(motion_.PanelTicks() % 2) : 0;
  view->setPanel(motion_.panel(), reach_ ? reach_->panelFaces() : std::array<qint16, 3>{},
                 motion_.panelOffset(), jitter);
}

// ---- the cycle's hooks ----

void DrumScreen::drawStarting() {
  if (screenNo_ == 7) {
    const std::optional<StripDirection> drum =
        pendingDrum_ ? pendingDrum_
                     : ChooseScreen7Drum(ctx_.env.Screen7Direction, ctx_.run.Screen7Horizontal,
                                         DrumStartInput::Automatic, ctx_.random);
    pendingDrum_.reset();
    const StripDirection chosen = drum.value_or(StripDirection::Vertical);
    // The draw reads this to pick the drum's reach shares.
    ctx_.run.Screen7Horizontal = chosen == StripDirection::Horizontal ? 1 : 0;
    selectDrum(chosen);
  }
  qint16& dir = directions_[active_];
  dir = NextDrumDirection(dir, settings(), screenNo_ == 7, ctx_.random);
  hideResultName();
  drumView()->show();
}

void DrumScreen::setTimerRunning(CycleTimer timer, bool running) {
  // The cycle starts the spin timer once per draw, right after the draw.
  if (timer == CycleTimer::Spin && running) beginSpin();
  if (timer == CycleTimer::Reach && running) setReachPace();
  DrawScreen::setTimerRunning(timer, running);
}

void DrumScreen::beginSpin() {
  const RuntimeValues& run = ctx_.run;
  stopRequested_ = false;
  finishing_ = false;
  spinElapsed_ = 0;
  reachKinds_ =
      ChooseReachKinds(run.ReachState, run.WinKind, run.DecoyKind1, run.DecoyKind2, ctx_.random);
  motion_.beginSpin(reachKinds_.ReachKind1, directions_[active_]);
  TMR_SLT1.setInterval(StepDelayMs(settings().Speed));
}

void DrumScreen::spinStep() {
  if (cycle_->phase() != CyclePhase::Spin) return;
  const bool done = motion_.spinStep([this] {
    spinElapsed_ =
        static_cast<double>(ctx_.clock.milliseconds() - cycle_->state().SpinStart) / 1000.0;
    if (stopRequested_ || spinElapsed_ > ctx_.env.SpinTime1) finishing_ = true;
    return finishing_;
  });
  showMotion();
  if (stepObserver_) stepObserver_();
  if (iconsWithStop()) {
    // Set only when the look changes: setting a cursor costs a round trip
    // to the window system, on every step of the spin otherwise.
    const CursorLook look = motion_.SpinPhase() == 2   ? CursorLook::Stop
                            : motion_.SpinPhase() == 4 ? CursorLook::NoDrop
                                                       : cursorLook();
    if (look != cursorLook()) setCursorLook(look);
  }
  if (done) {
    endSpin();
    return;
  }
  DrawScreen::setTimerRunning(CycleTimer::Spin, true);
}

void DrumScreen::endSpin() {
  shownKind_ = reachKinds_.ReachKind1;
  // The cycle ends its first phase on a tick that finds the stop accepted or
  // the spin time over; both hold once the drum has stopped, but the cycle
  // has not seen the stop, so it is told now.
  const CursorLook look = cursorLook();
  cycle_->spinTick();
  if (cycle_->phase() == CyclePhase::Spin) {
    cycle_->requestStop(false);
    cycle_->spinTick();
  }
  if (look == CursorLook::NoDrop && cursorLook() == CursorLook::Stop) setCursorLook(look);
}

void DrumScreen::reachStarting(int) {
  const RuntimeValues& run = ctx_.run;
  shownKind_ = reachKinds_.ReachKind1;
  reach_.emplace(motion_, run.ReachState, reachKinds_, run.WinKind, directions_[active_],
                 swingToggle_);
}

void DrumScreen::reachStep() {
  if (cycle_->phase() != CyclePhase::Reach || !reach_) return;
  const bool done = reach_->step([this] {
    return static_cast<double>(ctx_.clock.milliseconds() - cycle_->state().ReachStart) / 1000.0 >=
           ctx_.env.SpinTime2;
  });
  shownKind_ = reach_->ShownKind();
  showMotion();
  if (stepObserver_) stepObserver_();
  if (done) {
    reach_.reset();
    motion_.hidePanel();
    showMotion();
    cycle_->reachTick();
    return;
  }
  setReachPace();
  DrawScreen::setTimerRunning(CycleTimer::Reach, true);
}

void DrumScreen::setReachPace() {
  if (!reach_) return;
  const DrumSettings s = settings();
  switch (reach_->pace()) {
    case DrumReach::Pace::Swing: TMR_SLT2.setInterval(StepDelayMs(s.ReachSpeed1)); break;
    case DrumReach::Pace::Slide: TMR_SLT2.setInterval(StepDelayMs(s.ReachSpeed2)); break;
    case DrumReach::Pace::Settle: TMR_SLT2.setInterval(StepDelayMs(300)); break;
  }
}

void DrumScreen::resultReached(int winKind, bool) {
  shownKind_ = static_cast<qint16>(winKind);
  if (ctx_.run.DrawFlash == -1) ShowResultText(winKind);
}

void DrumScreen::showResultText(int kind) {
  if (settings().ShowText != -1) {
    // Screen 7's other drum asked for the text, this one did not.
    QTimer::singleShot(0, this, [this] { cycle_->dismissResultText(); });
    return;
  }
  ShowResultText(kind);
  drumView()->hide();
}

void DrumScreen::hideResultText() {
  hideResultName();
  textShown_ = false;
  drumView()->show();
}

void DrumScreen::setFlashColours(qint32, qint32) {
  // The win flash blinks the drum; the result text shows while it is away.
  drumView()->setHidden(!drumView()->isHidden());
}

void DrumScreen::restoreColours() { drumView()->show(); }

void DrumScreen::drawFinished() {
  finishing_ = false;
  stopRequested_ = false;
  motion_.placeOn(shownKind_);
  showMotion();
}

// ---- input ----

void DrumScreen::stopInput(bool) {
  const DrawScreenState& s = cycle_->state();
  if (s.Spinning != -1 || finishing_ || ctx_.env.StopByClick != -1 || spinElapsed_ <= 1.0) return;
  stopRequested_ = true;
  finishing_ = true;
}

bool DrumScreen::putsResultAway() {
  // The name that stayed up from the win flash goes with the first input.
  if (!textShown_) return false;
  textShown_ = false;
  return true;
}

void DrumScreen::startFrom(DrumStartInput input) {
  if (screenNo_ == 7) {
    pendingDrum_ = ChooseScreen7Drum(ctx_.env.Screen7Direction, ctx_.run.Screen7Horizontal, input,
                                     ctx_.random);
    if (!pendingDrum_) return;
  }
  cycle_->StartDraw();
}

void DrumScreen::startInput(StartInput input) {
  const EnvironmentData& e = ctx_.env;
  const bool primary = input == StartInput::Enter || input == StartInput::LeftButton;
  const bool byMouse = input == StartInput::LeftButton || input == StartInput::RightButton;
  // Space always offers the table; the right button only where it is set to.
  const bool secondaryShowsTable = !byMouse || e.RightClickShowsTable == -1;
  if (screenNo_ == 7) {
    if (primary)
      startFrom(DrumStartInput::Primary);
    else if (e.Screen7Direction == 2)
      startFrom(DrumStartInput::Secondary);
    else if (secondaryShowsTable)
      showStatusTableIfIdle();
    return;
  }
  const DrumSettings s = settings();
  if (s.Manual == 1) {
    // The two inputs choose the way the drum turns; screen 6's read the other way.
    const bool vertical = screenNo_ == 5;
    *s.Direction = static_cast<qint16>(primary == vertical ? 1 : 0);
    startFrom(DrumStartInput::Primary);
    return;
  }
  if (primary && (s.Manual == 0 || !byMouse)) startFrom(DrumStartInput::Primary);
  if (!primary && secondaryShowsTable) showStatusTableIfIdle();
}

void DrumScreen::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!cycle_ || cycle_->ended()) return;
  if (drumView()->isHidden()) {
    // A click on the result text puts it away.
    putsResultAway();
    return;
  }
  const bool left = event->button() == Qt::LeftButton;
  const bool right = event->button() == Qt::RightButton;
  if (!cycle_->idle()) {
    if (left) stopInput(true);
    return;
  }
  if (ctx_.env.DisplayMode != 0) return;
  if (left) startInput(StartInput::LeftButton);
  if (right) startInput(StartInput::RightButton);
}

void DrumScreen::closeEvent(QCloseEvent* event) {
  if (quitRequested_ && !quitTold_) {
    quitTold_ = true;
    if (cycle_) cycle_->abandon();
    ctx_.prompter.message(QStringLiteral("強制終了します！"), MessageIcon::Warning);
  }
  reach_.reset();
  // Waits for a cell being read ahead and lets the pictures go with the screen.
  for (DrumView* view : views_)
    if (view) view->releaseCells();
  DrawScreen::closeEvent(event);
}
