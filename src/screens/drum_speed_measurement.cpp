/*
 * Finds how fast the drum can be stepped on this machine and reports the figures. MeasureDrumSpeed
 * shows a full-screen window holding one DrumView. It then drives a single-shot precise timer:
 * each timeout passes the clock to DrumSpeedSearch::step, paints the new strip offset at once and
 * restarts the timer with waitMs(), until step returns Done. The search keeps the step times of
 * the current pass and the pass times at the current delay, and turns the first slow-enough delay
 * into three speeds, which the caller writes into ctx.env.
 */
#include "screens/drum_speed_measurement.h"

#include "core/audience_screen.h"
#include "core/stored_colour.h"
#include "engine/data_files.h"
#include "screens/drum_screen.h"
#include "screens/drum_view.h"
#include "screens/sound_module.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// Takes the vector by value so nth_element may reorder it; for an even count it returns the upper
// middle value, e.g. {3,5,8,9} gives index 2, so 8. Empty gives 0.
quint32 Median(std::vector<quint32> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

// With cell 1080 the step is 108, so a pass ends on the eleventh step, when offset -1188 first
// falls below -1080.
DrumSpeedSearch::DrumSpeedSearch(int cell, quint32 thresholdMs, quint32 now)
    : cell_(std::max(1, cell)),
      stepSize_(std::max(1, cell / 10)),
      threshold_(thresholdMs),
      passStart_(now),
      lastStep_(now) {
  result_.passesPerDelay = kPassesPerDelay;
}

// Called at every pass boundary so that stepTimes_ and the offset cover only the pass under way.
void DrumSpeedSearch::startPass(quint32 now) {
  passStart_ = now;
  lastStep_ = now;
  offset_ = 0;
  stepTimes_.clear();
}

// With steps of mostly 3 ms the median is 3 and the limit is 2*3+5 = 11, so a single 12 ms step
// marks the pass.
bool DrumSpeedSearch::passDisturbed() const {
  const quint32 usual = Median(stepTimes_);
  return std::any_of(stepTimes_.begin(), stepTimes_.end(),
                     [&](quint32 t) { return t > 2 * usual + kStallMarginMs; });
}

DrumSpeedSearch::Step DrumSpeedSearch::step(quint32 now) {
  stepTimes_.push_back(now - lastStep_);
  lastStep_ = now;
  offset_ -= stepSize_;
  if (offset_ >= -cell_) return Step::Moved;
  // The pass is over: eleven waits and ten frames.
  if (passDisturbed() && repeatsAtDelay_ < kRepeatsPerDelay) {
    ++repeatsAtDelay_;
    ++result_.passesRepeated;
    startPass(now);
    return Step::NextPass;
  }
  passTimes_.push_back(now - passStart_);
  if (passTimes_.size() < static_cast<size_t>(kPassesPerDelay)) {
    startPass(now);
    return Step::NextPass;
  }
  // Clearing passTimes_ and the repeat count here means the next delay starts from nothing.
  result_.passMs = Median(passTimes_);
  passTimes_.clear();
  repeatsAtDelay_ = 0;
  // E.g. delay 41 gives Speed 41, ReachSpeed1 20 and ReachSpeed2 14, since 0.35*41 = 14.35 is
  // truncated.
  if (result_.passMs > threshold_) {
    result_.Speed = static_cast<qint16>(delay_);
    result_.ReachSpeed1 = static_cast<qint16>(delay_ / 2);
    result_.ReachSpeed2 = static_cast<qint16>(0.35 * delay_);
    result_.found = true;
    return Step::Done;
  }
  // Delays run 1, 3, 5, ... 199; the step past 199 ends with found false, Speed at its default 50
  // and ReachSpeed2 empty.
  delay_ += 2;
  if (delay_ > 199) return Step::Done;
  startPass(now);
  return Step::NextPass;
}

QString DrumSpeedReport(StripDirection drum, const DrumSpeeds& speeds) {
  const QString done = drum == StripDirection::Vertical
                           ? QStringLiteral("垂直回転のドラム回転スピードを設定しました。")
                           : QStringLiteral("水平回転のドラム回転スピードを設定しました。");
  const QString basis =
      QStringLiteral("(1画面分の移動 %1 ms: %2回ずつ測った中央値")
          .arg(speeds.passMs)
          .arg(speeds.passesPerDelay) +
      (speeds.passesRepeated > 0
           ? QStringLiteral("、途中で止まった %1回は測り直し)").arg(speeds.passesRepeated)
           : QStringLiteral(")"));
  if (!speeds.found)
    return done +
           QStringLiteral(
               "\nこのパソコンでは最も遅い設定でも速すぎるため、"
               "回転スピード %1 のままです。\n")
               .arg(speeds.Speed) +
           basis;
  // Speed + 1 is the wait per step, matching waitMs().
  return done +
         QStringLiteral("\n回転スピード %1 (1コマの待ち %2 ms)\n")
             .arg(speeds.Speed)
             .arg(speeds.Speed + 1) +
         basis;
}

quint32 DrumSpeedThresholdMs(StripDirection drum) {
  return drum == StripDirection::Vertical ? 200 : 300;
}

DrumSpeeds MeasureDrumSpeed(ProgramContext& ctx, StripDirection drum,
                            std::unique_ptr<SoundPlayer> sound) {
  // The setup flag stays -1 for the whole measurement and returns to 0 only after the report.
  ctx.run.DrumSpeedSetup = -1;
  EnvironmentData& e = ctx.env;
  const QSize screen = DrawingDisplaySize(ctx);
  const bool vertical = drum == StripDirection::Vertical;

  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  PlaceOnAudienceScreen(window, ctx, screen);
  SetWindowColour(&window, e.Screen1BackColor);
  auto* view = new DrumView(drum, &window);
  view->setGeometry(window.rect());
  SetWindowColour(view, e.Screen1BackColor);
  QString problem;
  std::unique_ptr<DrumCells> cells = OpenDrumStrip(ctx, drum, &problem);
  // Without a strip, cells showing the kind names (one to twelve of them) are moved instead.
  if (!cells) {
    // The time goes into moving full-screen cells; names do as well as pictures.
    QStringList names;
    for (int i = 0; i < std::clamp<int>(e.KindCount, 1, 12); ++i) names << e.KindName[i];
    cells = std::make_unique<NameDrumCells>(drum, screen, names, StoredColour(e.Screen37BackColor),
                                            StoredColour(e.Screen37ForeColor));
  }
  view->setCells(std::move(cells));
  window.setWindowModality(Qt::ApplicationModal);
  window.showFullScreen();

  if (e.SoundEnabled == -1) {
    if (!sound) sound = MakeSoundPlayer();
    sound->open(e.SoundFiles[0]);
    sound->play();
  }
  // References into ctx.env; Speed and ReachSpeed1 are set to 50 first, so a failed search leaves
  // them at 50 while ReachSpeed2 keeps its old value.
  qint16& speed = vertical ? e.Screen5Speed : e.Screen6Speed;
  qint16& reach1 = vertical ? e.Screen5ReachSpeed1 : e.Screen6ReachSpeed1;
  qint16& reach2 = vertical ? e.Screen5ReachSpeed2 : e.Screen6ReachSpeed2;
  speed = 50;
  reach1 = 50;

  DrumSpeedSearch search(vertical ? screen.height() : screen.width(), DrumSpeedThresholdMs(drum),
                         ctx.clock.milliseconds());
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    const DrumSpeedSearch::Step step = search.step(ctx.clock.milliseconds());
    if (step == DrumSpeedSearch::Step::Done) {
      loop.quit();
      return;
    }
    view->setStripOffset(search.StripOffset());
    // Painted now, not when the event loop gets round to it: the next wait
    // starts only once the frame is on screen.
    view->repaint();
    timer.start(search.waitMs());
  });
  // The first frame and wait begin before exec, which blocks until the Done step quits the loop.
  view->repaint();
  timer.start(search.waitMs());
  loop.exec();

  const DrumSpeeds result = search.result();
  if (result.found) {
    speed = result.Speed;
    reach1 = result.ReachSpeed1;
    // ReachSpeed2 holds a value only when found is set, so it is read only here.
    reach2 = *result.ReachSpeed2;
  }
  if (sound) sound->close();
  window.hide();
  // A first start's measurement, before the first drum screen, keeps its figures to itself.
  if (!ctx.run.PictureBuildQuiet)
    ctx.prompter.message(DrumSpeedReport(drum, result), MessageIcon::Information,
                         QStringLiteral("回転設定"));
  if (ctx.run.DrumSpeedSetupOrigin == 0) SaveEnvironment(ctx);
  ctx.run.DrumSpeedSetup = 0;
  return result;
}
