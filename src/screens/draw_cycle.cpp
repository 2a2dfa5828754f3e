#include "screens/draw_cycle.h"

#include "engine/data_files.h"

#include <algorithm>

QString NoTicketsAtLoadMessage() {
  return QStringLiteral(
      "残り本数がありません。本日の抽選は終了しています。\n"
      "もう一度抽選するには、共通 › 本数設定 の「クリア」で当選数を戻してください。");
}

QString NoTicketsAtStartMessage() {
  return QStringLiteral("残り本数がなくなりました。\nソフトを終了します。");
}

DrawCycle::DrawCycle(ProgramContext& ctx, DrawCycleView& view, SoundPlayer* player,
                     std::function<bool()> draw, FlashPalette palette, CycleRules rules)
    : ctx_(ctx),
      view_(view),
      player_(player),
      draw_(std::move(draw)),
      palette_(palette),
      rules_(rules) {
  if (player_) {
    player_->setEndedHandler([this] {
      // Only the start and reach sounds loop; a result sound plays once
      // unless its file is one of those two.
      const auto& files = ctx_.env.SoundFiles;
      const QString file = player_->fileName();
      if (ctx_.env.SoundEnabled == -1 && player_->isOpen() &&
          (file == files[0] || file == files[4]))
        player_->play();
    });
  }
}

int DrawCycle::kindCount() const { return std::clamp<int>(ctx_.env.KindCount, 1, 12); }

int DrawCycle::randomKind() {
  const int count = kindCount();
  return std::min(count - 1, static_cast<int>(ctx_.random.next() * count));
}

bool DrawCycle::iconsOn() const {
  return ctx_.env.CursorVisible == -1 && ctx_.env.StartStopIcons == -1;
}

double DrawCycle::secondsSince(quint32 start) const {
  // Unsigned subtraction measures across the counter's wrap.
  return static_cast<double>(ctx_.clock.milliseconds() - start) / 1000.0;
}

bool DrawCycle::prepare() {
  // A screen opens only on a stock it may draw from; the load has said why not.
  LoadProbabilityData(ctx_);
  if (!StockMayBeDrawn(ctx_)) {
    ended_ = true;
    return false;
  }
  if (ctx_.prob.RemainingCount <= 0) {
    // The screen refuses to open and says how to go on; the program stays, so
    // that the operator can do so.
    ended_ = true;
    ctx_.prompter.message(NoTicketsAtLoadMessage(), MessageIcon::Warning);
    return false;
  }
  s_ = DrawScreenState{};
  s_.ShownKind = static_cast<qint16>(randomKind());
  return true;
}

bool DrawCycle::StartDraw() {
  if (ended_ || !idle()) return false;
  s_.Spinning = -1;
  view_.drawStarting();
  if (iconsOn()) view_.setCursorLook(CursorLook::Crosshair);
  LoadProbabilityData(ctx_);
  if (!StockMayBeDrawn(ctx_)) {
    becomeIdle();
    return false;
  }
  if (ctx_.prob.RemainingCount <= 0) {
    endEvent();
    return false;
  }
  // A draw that is not on disk is not shown: the draw has said why.
  if (!draw_()) {
    // A stock shared with other counters that they emptied: the draw brought
    // this counter's stock up to it without a word, and the screen ends as
    // on its own last ticket.
    if (ctx_.prob.RemainingCount <= 0) {
      endEvent();
      return false;
    }
    becomeIdle();
    return false;
  }
  s_.StopIconShown = 0;
  s_.StopRequested = 0;
  s_.SpinElapsed = 0;
  s_.SpinStart = ctx_.clock.milliseconds();
  phase_ = CyclePhase::Spin;
  if (rules_.flashesWhileSpinning) view_.setTimerRunning(CycleTimer::SpinFlash, true);
  view_.setTimerRunning(CycleTimer::Spin, true);
  PlaySound(0);
  return true;
}

bool DrawCycle::requestStop(bool testsStopByClick) {
  if (s_.Spinning != -1 || s_.Finishing != 0 || s_.SpinElapsed <= 1.0) return false;
  if (testsStopByClick && ctx_.env.StopByClick != -1) return false;
  s_.StopRequested = -1;
  s_.Finishing = -1;
  return true;
}

void DrawCycle::spinTick() {
  if (phase_ != CyclePhase::Spin) return;
  view_.hideKind(s_.ShownKind);
  // A kind never shows on two ticks in a row (a broken file with a single
  // kind would otherwise never leave this loop).
  s_.NextKind = static_cast<qint16>(randomKind());
  while (kindCount() > 1 && s_.NextKind == s_.ShownKind)
    s_.NextKind = static_cast<qint16>(randomKind());
  s_.SpinElapsed = secondsSince(s_.SpinStart);
  if (s_.StopRequested == -1 || s_.SpinElapsed > ctx_.env.SpinTime1) {
    endFirstPhase();
    return;
  }
  s_.ShownKind = s_.NextKind;
  view_.showKind(s_.ShownKind);
  if (ctx_.env.StopByClick == -1 && ctx_.env.StartStopIcons == -1 &&
      static_cast<int>(s_.SpinElapsed) == 1 && s_.StopIconShown == 0) {
    s_.StopIconShown = -1;
    view_.setCursorLook(CursorLook::Stop);
  }
}

void DrawCycle::endFirstPhase() {
  s_.Finishing = -1;
  view_.setTimerRunning(CycleTimer::Spin, false);
  view_.setTimerRunning(CycleTimer::SpinFlash, false);
  if (ctx_.run.ReachState != 0) {
    s_.ReachStart = ctx_.clock.milliseconds();
    view_.reachStarting(s_.ShownKind);
    phase_ = CyclePhase::Reach;
    view_.setTimerRunning(CycleTimer::Reach, true);
    if (rules_.flashesWhileSpinning) view_.setTimerRunning(CycleTimer::ReachFlash, true);
    CloseSound();
    PlaySound(4);
    if (iconsOn()) view_.setCursorLook(CursorLook::NoDrop);
    return;
  }
  view_.resultReached(ctx_.run.WinKind, false);
  CloseSound();
  playResultSound();
  s_.ShownKind = ctx_.run.WinKind;
  FinishDraw();
}

void DrawCycle::reachTick() {
  if (phase_ != CyclePhase::Reach) return;
  const qint16 win = ctx_.run.WinKind;
  view_.hideKind(s_.ShownKind);
  if (ctx_.run.ReachState == 2) {
    if (s_.ShownKind == win)
      s_.ShownKind = ctx_.run.DecoyKind1;
    else if (s_.ShownKind == ctx_.run.DecoyKind1)
      s_.ShownKind = ctx_.run.DecoyKind2;
    else
      s_.ShownKind = win;
  } else {
    s_.ShownKind = s_.ShownKind == win ? ctx_.run.DecoyKind1 : win;
  }
  if (secondsSince(s_.ReachStart) >= ctx_.env.SpinTime2) {
    view_.setTimerRunning(CycleTimer::Reach, false);
    view_.setTimerRunning(CycleTimer::ReachFlash, false);
    if (!rules_.spinningUntilFinished) s_.Spinning = 0;
    s_.ShownKind = win;
    view_.resultReached(win, true);
    CloseSound();
    playResultSound();
    FinishDraw();
    return;
  }
  view_.showKind(s_.ShownKind);
}

void DrawCycle::flashTick(int group) {
  group = std::clamp(group, 0, 2);
  const int steps = group == 2 ? std::max(1, rules_.winFlashSteps) : 1;
  for (int i = 0; i < steps; ++i) flashCounter_ = flashCounter_ > 1 ? 0 : flashCounter_ + 1;
  const int entry = group * 3 + flashCounter_;
  view_.setFlashColours(palette_.back[entry], palette_.fore[entry]);
  if (group == 2 && phase_ == CyclePhase::WinFlash &&
      secondsSince(s_.WinFlashStart) >= ctx_.env.WinFlashSeconds) {
    view_.setTimerRunning(CycleTimer::WinFlash, false);
    afterWinFlash();
  }
}

void DrawCycle::playResultSound() {
  const qint16 win = ctx_.run.WinKind;
  const int kindClass = win >= 0 && win < 12 ? ctx_.env.KindClass[win] : 99;
  PlaySound(kindClass + 1);
}

void DrawCycle::FinishDraw() {
  if (ctx_.run.DrawFlash == -1) {
    s_.WinFlashStart = ctx_.clock.milliseconds();
    phase_ = CyclePhase::WinFlash;
    view_.winFlashStarting(s_.ShownKind);
    view_.setTimerRunning(CycleTimer::WinFlash, true);
    return;
  }
  afterWinFlash();
}

void DrawCycle::afterWinFlash() {
  view_.restoreColours();
  view_.holdStarting();
  view_.setCursorLook(CursorLook::NoDrop);
  startPause(CyclePhase::Hold, std::max<qint64>(0, ctx_.env.HoldSeconds) * 1000);
}

void DrawCycle::startPause(CyclePhase phase, qint64 ms) {
  phase_ = phase;
  holdStart_ = ctx_.clock.milliseconds();
  holdLengthMs_ = ms;
  if (holdRemainingMs() <= 0) {
    holdTick();
    return;
  }
  view_.setTimerRunning(CycleTimer::Hold, true);
}

int DrawCycle::holdRemainingMs() const {
  if (phase_ != CyclePhase::Hold && phase_ != CyclePhase::ResultText &&
      phase_ != CyclePhase::AfterResultText)
    return 0;
  const qint64 gone = static_cast<qint64>(ctx_.clock.milliseconds() - holdStart_);
  return static_cast<int>(std::max<qint64>(0, holdLengthMs_ - gone));
}

void DrawCycle::holdTick() {
  const bool displayPause = ctx_.env.DisplayMode == -1 && (phase_ == CyclePhase::ResultText ||
                                                           phase_ == CyclePhase::AfterResultText);
  if (phase_ != CyclePhase::Hold && !displayPause) return;
  if (holdRemainingMs() > 0) {
    // Timers may fire a little early; wait out the rest.
    view_.setTimerRunning(CycleTimer::Hold, true);
    return;
  }
  view_.setTimerRunning(CycleTimer::Hold, false);
  switch (phase_) {
    case CyclePhase::Hold: endHold(); break;
    case CyclePhase::ResultText:
      // Display mode: the text has stood its time; the picture shows for a
      // moment before the next draw may start.
      s_.TextShown = 0;
      view_.hideResultText();
      startPause(CyclePhase::AfterResultText, 1000);
      break;
    default: resultDone(); break;
  }
}

void DrawCycle::endHold() {
  view_.holdEnded();
  if (!rules_.resultTextAfterHold) {
    resultDone();
    return;
  }
  s_.TextShown = -1;
  view_.showResultText(s_.ShownKind);
  if (ctx_.env.DisplayMode == -1) {
    startPause(CyclePhase::ResultText, 3000);
    return;
  }
  // Waits for the participant: no timer runs, so nothing is left behind when
  // the screen closes meanwhile.
  phase_ = CyclePhase::ResultText;
  holdLengthMs_ = 0;
}

bool DrawCycle::dismissResultText() {
  if (phase_ != CyclePhase::ResultText) return false;
  if (ctx_.env.DisplayMode == -1) return true;
  s_.TextShown = 0;
  view_.hideResultText();
  resultDone();
  return true;
}

void DrawCycle::displayTick() {
  if (ended_) return;
  // Busy means the whole draw, its flash and hold included.
  if (!idle()) {
    s_.IdleTicks = 0;
  } else if (s_.IdleTicks > 2) {
    StartDraw();
    s_.IdleTicks = 0;
  }
  ++s_.IdleTicks;
}

void DrawCycle::becomeIdle() {
  phase_ = CyclePhase::Idle;
  s_.Spinning = 0;
  s_.StopRequested = 0;
  s_.Finishing = 0;
  if (iconsOn())
    view_.setCursorLook(CursorLook::Go);
  else if (ctx_.env.CursorVisible == -1)
    view_.setCursorLook(CursorLook::Crosshair);
  view_.drawFinished();
}

void DrawCycle::resultDone() {
  becomeIdle();
  if (ctx_.prob.RemainingCount <= 0) endEvent();
}

void DrawCycle::endEvent() {
  // Nothing starts from here on; the end stands until the operator closes it.
  ended_ = true;
  eventEnded_ = true;
  for (int timer = 0; timer < kCycleTimerCount; ++timer)
    view_.setTimerRunning(static_cast<CycleTimer>(timer), false);
  phase_ = CyclePhase::EventEnd;
  s_.Spinning = 0;
  s_.StopRequested = 0;
  s_.Finishing = 0;
  view_.setCursorLook(CursorLook::NoDrop);
  view_.showEventEnd();
}

bool DrawCycle::finishEvent() {
  // Once, whether the operator closed the end with a key or the window went.
  if (!eventEnded_ || eventFinished_) return false;
  eventFinished_ = true;
  ctx_.prompter.message(NoTicketsAtStartMessage(), MessageIcon::Warning);
  ctx_.prompter.endProgram();
  return true;
}

void DrawCycle::PlaySound(int n) {
  if (ctx_.env.SoundEnabled != -1 || !player_ || n < 0 || n > 10) return;
  // Entries past the stored files are silence.
  const QString file =
      n < static_cast<int>(ctx_.env.SoundFiles.size()) ? ctx_.env.SoundFiles[n] : QString();
  if (player_->isOpen()) player_->close();
  player_->open(file);
  player_->play();
}

void DrawCycle::CloseSound() {
  if (ctx_.env.SoundEnabled != -1 || !player_) return;
  if (player_->isOpen()) player_->close();
}

void DrawCycle::abandon() {
  for (int timer = 0; timer < kCycleTimerCount; ++timer)
    view_.setTimerRunning(static_cast<CycleTimer>(timer), false);
  phase_ = CyclePhase::Idle;
  s_.TextShown = 0;
  CloseSound();
}
