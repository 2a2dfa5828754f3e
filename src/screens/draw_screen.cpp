#include "screens/draw_screen.h"

#include "core/audience_screen.h"
#include "engine/data_files.h"
#include "screens/held_inputs.h"
#include "screens/sound_module.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <vector>

void SetWindowColour(QWidget* widget, qint32 colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, StoredColour(colour));
  widget->setPalette(p);
}

void SetTextColour(QWidget* label, qint32 colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, StoredColour(colour));
  label->setPalette(p);
}

QSize DrawingDisplaySize(const ProgramContext& ctx) {
  const EnvironmentData& e = ctx.env;
  return {e.ScreenWidth > 0 ? e.ScreenWidth : ctx.screenSize().width(),
          e.ScreenHeight > 0 ? e.ScreenHeight : ctx.screenSize().height()};
}

DrawScreen::DrawScreen(ProgramContext& ctx, DrawScreenServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ctx_(ctx),
      services_(std::move(services)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setCursor(Qt::CrossCursor);
  // Known from the first press on: a key held when the screen opens is down.
  HeldInputs::watch();
  for (QTimer* timer : {&TMR_SLT1, &TMR_SLT2, &TMR_BK1, &TMR_BK2, &TMR_BK3})
    timer->setTimerType(Qt::PreciseTimer);
  DispTM.setInterval(1000);
  holdTimer_.setSingleShot(true);
  clipRetry_.setSingleShot(true);
  clipRetry_.setInterval(50);
  connect(&clipRetry_, &QTimer::timeout, this, [this] { clipCursor(); });
  connect(&TMR_SLT1, &QTimer::timeout, this, [this] { cycle_->spinTick(); });
  connect(&TMR_SLT2, &QTimer::timeout, this, [this] { cycle_->reachTick(); });
  connect(&TMR_BK1, &QTimer::timeout, this, [this] { cycle_->flashTick(0); });
  connect(&TMR_BK2, &QTimer::timeout, this, [this] { cycle_->flashTick(1); });
  connect(&TMR_BK3, &QTimer::timeout, this, [this] { cycle_->flashTick(2); });
  connect(&holdTimer_, &QTimer::timeout, this, [this] { cycle_->holdTick(); });
  connect(&DispTM, &QTimer::timeout, this, [this] { cycle_->displayTick(); });
}

DrawScreen::~DrawScreen() { unload(); }

int DrawScreen::intervalMs(qint16 hundredths) {
  // An interval of 0 or less would either never tick (the screen would spin
  // forever) or tick without pause; 10 ms is the finest the settings offer.
  return std::max<int>(1, hundredths) * 10;
}

void DrawScreen::reportBadFont() {
  ctx_.prompter.message(
      QStringLiteral(
          "画面の設定(フォント等の)が不正です。\n画面-設定を確認して再登録してください。"),
      MessageIcon::Error);
}

bool DrawScreen::load() {
  LoadEnvironment(ctx_);
  if (!services_.cursor) services_.cursor = CreatePlatformCursorControl();
  if (ctx_.env.CursorClip == -1) savedClipRect_ = services_.cursor->clipRect();
  if (ctx_.env.SoundEnabled == -1 && !services_.sound) services_.sound = MakeSoundPlayer();
  cycle_ = std::make_unique<DrawCycle>(ctx_, *this, services_.sound.get(), services_.draw,
                                       flashPalette(), cycleRules());
  if (!cycle_->prepare()) return false;

  const QSize screen = DrawingDisplaySize(ctx_);
  PlaceOnAudienceScreen(*this, ctx_, screen);
  const int w = screen.width();
  const int h = screen.height();
  cursorBand_ = QRect(qRound(w / 24.0), qRound(h - h / 10.0 - h / 36.0), qRound(w * 22.0 / 24.0),
                      qRound(h / 10.0));
  // What the screen shows may need the operator (a message, a rebuild
  // dialog): the pointer is hidden only once the screen will open.
  if (!loadContent()) return false;
  if (ctx_.env.CursorVisible == 0) {
    services_.cursor->hide();
    cursorHidden_ = true;
  }
  layoutScreen();

  goCursor_ = iconCursor(QStringLiteral("go.ico"));
  stopCursor_ = iconCursor(QStringLiteral("stop.ico"));
  if (ctx_.env.CursorVisible == -1 && ctx_.env.StartStopIcons == -1) setCursorLook(CursorLook::Go);

  if (startsDrawsInDisplayMode() && inDisplayMode()) {
    const QString refusal = displayModeRefusal();
    if (!refusal.isEmpty()) {
      ctx_.prompter.message(refusal, MessageIcon::Information);
    } else {
      ctx_.prompter.message(QStringLiteral("ディスプレイモードで実行します！\n(自動実行)"),
                            MessageIcon::Information);
      setTimerRunning(CycleTimer::Display, true);
    }
  }
  return true;
}

void DrawScreen::execFullScreen() {
  setWindowModality(Qt::ApplicationModal);
  // Full screen rather than merely display-sized, so that a window manager's
  // panels do not stay above it.
  showFullScreen();
  raise();
  activateWindow();
  // Closing the screen ends this loop; ending the program quits it as well.
  QEventLoop loop;
  connect(this, &DrawScreen::closed, &loop, &QEventLoop::quit);
  if (isVisible()) loop.exec();
}

QCursor DrawScreen::iconCursor(const QString& fileName) const {
  // A missing or unreadable icon leaves the crosshair.
  const QPixmap icon(ctx_.filePath(fileName));
  if (icon.isNull()) return QCursor(Qt::CrossCursor);
  return QCursor(icon, icon.width() / 2, icon.height() / 2);
}

QTimer* DrawScreen::timerFor(CycleTimer timer) {
  switch (timer) {
    case CycleTimer::Spin: return &TMR_SLT1;
    case CycleTimer::Reach: return &TMR_SLT2;
    case CycleTimer::SpinFlash: return &TMR_BK1;
    case CycleTimer::ReachFlash: return &TMR_BK2;
    case CycleTimer::WinFlash: return &TMR_BK3;
    case CycleTimer::Hold: return &holdTimer_;
    case CycleTimer::Display: return &DispTM;
  }
  return nullptr;
}

void DrawScreen::setTimerRunning(CycleTimer timer, bool running) {
  QTimer* t = timerFor(timer);
  running_[static_cast<size_t>(timer)] = running;
  if (timer == CycleTimer::Hold && running) t->setInterval(std::max(1, cycle_->holdRemainingMs()));
  if (services_.timersSteppedByCaller) return;
  if (running)
    t->start();
  else
    t->stop();
}

void DrawScreen::setCursorLook(CursorLook look) {
  cursorLook_ = look;
  switch (look) {
    case CursorLook::Go: setCursor(goCursor_); break;
    case CursorLook::Stop: setCursor(stopCursor_); break;
    case CursorLook::Crosshair: setCursor(Qt::CrossCursor); break;
    case CursorLook::NoDrop: setCursor(Qt::ForbiddenCursor); break;
  }
}

void DrawScreen::startOrStop(bool testsStopByClick) {
  if (!cycle_ || cycle_->ended()) return;
  if (cycle_->idle())
    startInput(StartInput::LeftButton);
  else
    stopInput(testsStopByClick);
}

void DrawScreen::startInput(StartInput input) {
  switch (input) {
    case StartInput::Enter:
    case StartInput::LeftButton: cycle_->StartDraw(); break;
    case StartInput::Space: showStatusTableIfIdle(); break;
    case StartInput::RightButton:
      if (ctx_.env.RightClickShowsTable == -1) showStatusTableIfIdle();
      break;
  }
}

void DrawScreen::showStatusTableIfIdle() {
  if (cycle_ && cycle_->idle() && !cycle_->ended() && statusTable_) statusTable_();
}

void DrawScreen::showEventEnd() {
  if (!cover_) cover_ = new ScreenCover(this);
  cover_->showEventEnd(ctx_);
}

bool DrawScreen::askWithScreenCovered(const QString& text, MessageIcon icon) {
  std::vector<QTimer*> held;
  for (QTimer* timer : cycleTimers())
    if (timer->isActive()) {
      timer->stop();
      held.push_back(timer);
    }
  if (!cover_) cover_ = new ScreenCover(this);
  cover_->showWaiting();
  const bool yes = ctx_.prompter.askYesNo(text, icon);
  if (!yes) {
    cover_->hide();
    for (QTimer* timer : held) timer->start();
  }
  return yes;
}

void DrawScreen::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (cycle_ && cycle_->eventEnded()) {
    // The operator closes the end of the event; a participant's click does not.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) close();
    return;
  }
  if (!cycle_ || cycle_->ended()) return;
  // Any key, Esc included, only dismisses the result text.
  if (cycle_->dismissResultText() || putsResultAway()) return;
  const DrawScreenState& s = cycle_->state();
  if (event->key() == Qt::Key_Escape) {
    if (s.Spinning == -1) {
      if (!askWithScreenCovered(QStringLiteral("強制終了しますか？"), MessageIcon::Error)) return;
      quitWhileDrawing();
    }
    cycle_->abandon();
    close();
    return;
  }
  // While a draw finishes only Esc acts.
  if (s.Finishing == -1) return;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (s.Spinning == -1) {
    if (enter) stopInput(true);
    return;
  }
  if (!cycle_->idle() || ctx_.env.DisplayMode != 0) return;
  if (enter)
    startInput(StartInput::Enter);
  else if (event->key() == Qt::Key_Space)
    startInput(StartInput::Space);
}

bool DrawScreen::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate: clipCursor(); break;
    case QEvent::KeyPress:
      // A key held down acts once: its repeats start, stop or dismiss nothing
      // until it has been released (Esc's question included).
      if (HeldInputs::watch().isRepeat(event)) {
        event->accept();
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The second press of a double click, already delivered as a press of
      // its own, acts no second time.
      if (HeldInputs::watch().isRepeat(event)) {
        event->accept();
        return true;
      }
      // Any button anywhere on the screen only dismisses the result text,
      // before the screen's own handling could take it as a start. The second
      // press of a double click that dismissed it must not start a draw.
      if (cycle_ && (cycle_->dismissResultText() ||
                     (event->type() == QEvent::MouseButtonDblClick && dismissedByPress_))) {
        dismissedByPress_ = event->type() == QEvent::MouseButtonPress;
        event->accept();
        return true;
      }
      dismissedByPress_ = false;
      break;
    default: break;
  }
  return QWidget::event(event);
}

QLabel* DrawScreen::makeResultLabel() {
  // The name lies on the window surface under the pictures and is seen only
  // where they are hidden.
  resultLabel_ = new QLabel(this);
  resultLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  resultLabel_->lower();
  resultLabel_->hide();
  return resultLabel_;
}

bool DrawScreen::fitResultNames(const NameFitRule& rule) {
  const EnvironmentData& e = ctx_.env;
  if (!resultLabel_) return true;
  resultLabel_->hide();
  // The text stands on the window's own background, not a colour of its own.
  SetTextColour(resultLabel_, e.Screen37ForeColor);
  const QFont font = KindNameFont(e.Screen37FontName, e.Screen37FontBold, e.Screen37FontItalic);
  resultLabel_->setFont(font);
  NameFitRule display = rule;
  display.limit = size();
  for (int i = 0; i < cycle_->kindCount(); ++i) {
    const std::optional<LabelFitting> fit = FitLabel(e.KindName[i], font, display);
    if (!fit) return false;
    resultFits_[static_cast<size_t>(i)] = *fit;
  }
  return true;
}

void DrawScreen::showResultName(int kind) {
  if (!resultLabel_ || kind < 0 || kind >= cycle_->kindCount()) return;
  const LabelFitting& fit = resultFits_[static_cast<size_t>(kind)];
  QFont font = resultLabel_->font();
  font.setPointSize(std::max(1, fit.size));
  resultLabel_->setFont(font);
  resultLabel_->setText(fit.caption);
  resultLabel_->setGeometry(fit.rect);
  resultLabel_->show();
}

void DrawScreen::hideResultName() {
  if (resultLabel_) resultLabel_->hide();
}

bool DrawScreen::resultNameShown() const { return resultLabel_ && !resultLabel_->isHidden(); }

void DrawScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a window manager the screen may never be told it is active, so
  // the band is applied as soon as the window is up as well.
  QTimer::singleShot(0, this, [this] { clipCursor(); });
}

void DrawScreen::clipCursor() {
  if (ctx_.env.CursorClip != -1 || !services_.cursor || unloaded_) return;
  clipRetry_.stop();
  if (!services_.cursor->clipTo(this,
                                QRect(mapToGlobal(cursorBand_.topLeft()), cursorBand_.size()))) {
    // Refused for now: the window is not mapped yet or the pointer is held
    // elsewhere for a moment.
    if (clipAttempts_++ < 40) clipRetry_.start();
    return;
  }
  clipAttempts_ = 0;
}

void DrawScreen::closeEvent(QCloseEvent* event) {
  if (cycle_ && cycle_->eventEnded()) {
    // The audience's screen goes before the operator is told that the
    // program ends.
    hide();
    cycle_->finishEvent();
  }
  if (cycle_) cycle_->abandon();
  unload();
  QWidget::closeEvent(event);
  emit closed();
}

void DrawScreen::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  clipRetry_.stop();
  if (cursorHidden_) services_.cursor->show();
  cursorHidden_ = false;
  if (savedClipRect_) services_.cursor->clipTo(this, *savedClipRect_);
  savedClipRect_.reset();
  // The player goes with the screen, which ends any sound.
  if (services_.sound) services_.sound->close();
}
