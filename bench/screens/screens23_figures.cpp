// Figures of drawing screens 2 and 3 on a real display (run under Xvfb by
// screens23_figures.sh). Each figure is set against a baseline measured in
// the same run:
//   open N    time from creating screen N to its first painted frame, with 12
//             kinds of eight-character names, against a plain full-screen
//             window's first frame
//   timing    TMR_SLT1 tick deviation during a spin on screen 2 against a bare
//             timer of the same interval with no window
//   idle      processor use of screen 3 in display mode while idle between
//             its automatic draws, against a plain window with the same poll
//   memory    resident memory of screen 3 after 1,000 automatic draws against
//             after 10
//   demo N S  screen N with the factory settings and pictures in scene S
//             (idle, reach, result), for screenshots
// The draw is a stand-in that fixes a random result and saves the stock, so
// that the figures are the screens' own.
#include "figure_tools.h"

#include "core/japanese_fonts.h"
#include "screens/pomu_m2_box_grid.h"
#include "screens/pomu_m3_picture_boxes.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <memory>

using namespace figures;

namespace {

// Calls back once, after the first paint of the watched window.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(std::function<void()> done) : done_(std::move(done)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && done_) {
      const bool handled = QObject::eventFilter(watched, event);
      static_cast<QWidget*>(watched)->removeEventFilter(this);
      // The paint itself runs after the filter: finish on the next turn.
      QTimer::singleShot(0, [done = std::move(done_)] { done(); });
      return handled;
    }
    return false;
  }

 private:
  std::function<void()> done_;
};

void UseFactoryPictures(Program& p) {
  for (int i = 1; i <= 7; ++i) {
    const QString name = QStringLiteral("sample%1.gif").arg(i);
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/" + name, p.ctx.filePath(name));
  }
}

template <class Screen>
std::unique_ptr<Screen> MakeScreen(Program& p) {
  p.save();
  return std::make_unique<Screen>(
      p.ctx, DrawScreenServices{[&p] { return p.realDraw ? Draw(p.ctx) : p.standInDraw(); },
                                nullptr, nullptr});
}

template <class Screen>
std::unique_ptr<Screen> OpenScreen(Program& p) {
  auto screen = MakeScreen<Screen>(p);
  if (!screen->load()) return nullptr;
  screen->showFullScreen();
  RunFor(500);  // mapped and painted once
  return screen;
}

// Milliseconds from creating the window to the end of its first paint.
template <class Window>
double FirstFrameMs(const std::function<std::unique_ptr<Window>()>& make) {
  QElapsedTimer since;
  since.start();
  auto window = make();
  if (!window) return -1;
  double ms = -1;
  QEventLoop loop;
  FirstPaint watch([&] {
    ms = static_cast<double>(since.nsecsElapsed()) / 1e6;
    loop.quit();
  });
  window->installEventFilter(&watch);
  window->showFullScreen();
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  return ms;
}

int Open(int screenNo) {
  const int runs = 5;
  std::vector<double> plain, screen;
  for (int run = 0; run < runs; ++run) {
    plain.push_back(FirstFrameMs<QWidget>([] {
      auto w = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
      w->setAutoFillBackground(true);
      return w;
    }));
    Program p;
    p.ctx.env.KindCount = 12;
    p.ctx.env.BoxCount = 12;
    for (int i = 0; i < 12; ++i) {
      p.ctx.env.KindName[i] = QStringLiteral("特賞ハワイ旅行%1").arg(i % 10);
      p.ctx.env.Screen3Picture[i] = p.ctx.filePath(QStringLiteral("sample%1.gif").arg(i % 7 + 1));
    }
    UseFactoryPictures(p);
    screen.push_back(FirstFrameMs<DrawScreen>([&]() -> std::unique_ptr<DrawScreen> {
      std::unique_ptr<DrawScreen> s;
      if (screenNo == 2)
        s = MakeScreen<POMU_M2>(p);
      else
        s = MakeScreen<POMU_M3>(p);
      if (!s->load()) return nullptr;
      return s;
    }));
    RunFor(200);
  }
  // The first run also loads the fonts and the picture readers; the median
  // of the runs is the figure, the first run is shown beside it.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const QSize size = QGuiApplication::primaryScreen()->size();
  std::printf(
      "%dx%d: plain window first frame median %.1f ms (first %.1f); screen %d median %.1f ms "
      "(first %.1f); ratio %.2f\n",
      size.width(), size.height(), median(plain), plain[0], screenNo, median(screen), screen[0],
      median(screen) / median(plain));
  return 0;
}

int Timing() {
  QElapsedTimer since;
  since.start();
  Program p;
  p.ctx.env.SpinTime1 = 10;
  p.ctx.env.SpinTime2 = 0;
  p.ctx.env.HoldSeconds = 1;
  auto screen = OpenScreen<POMU_M2>(p);
  if (!screen) return 1;
  const int intervalMs = screen->TMR_SLT1.interval();
  std::vector<qint64> bare;
  {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { bare.push_back(since.nsecsElapsed()); });
    timer.start(intervalMs);
    RunFor(10000);
  }
  std::vector<qint64> spin;
  QObject::connect(&screen->TMR_SLT1, &QTimer::timeout,
                   [&] { spin.push_back(since.nsecsElapsed()); });
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &enter);
  RunFor(12000);
  const Deviation b = Measure(bare, intervalMs);
  const Deviation s = Measure(spin, intervalMs);
  std::printf("bare %d ms timer: %d gaps, mean %.3f ms, worst %.3f ms\n", intervalMs, b.ticks,
              b.meanMs, b.worstMs);
  std::printf("screen 2 TMR_SLT1 (%d ms): %d gaps, mean %.3f ms, worst %.3f ms; mean ratio %.2f\n",
              intervalMs, s.ticks, s.meanMs, s.worstMs, b.meanMs > 0 ? s.meanMs / b.meanMs : 0);
  return 0;
}

// Processor seconds spent while idle(), sampled by a poll every 100 ms.
double IdleCpuSeconds(const std::function<bool()>& idle, int seconds, double* idleSeconds) {
  double used = 0;
  double last = CpuSeconds();
  bool wasIdle = idle();
  QElapsedTimer clock;
  clock.start();
  qint64 lastMs = 0;
  *idleSeconds = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const double now = CpuSeconds();
    const qint64 nowMs = clock.elapsed();
    const bool isIdle = idle();
    if (wasIdle && isIdle) {
      used += now - last;
      *idleSeconds += static_cast<double>(nowMs - lastMs) / 1000.0;
    }
    last = now;
    lastMs = nowMs;
    wasIdle = isIdle;
  });
  poll.start(100);
  RunFor(seconds * 1000);
  return used;
}

int Idle() {
  const int seconds = 30;
  double plainIdle = 0, screenIdle = 0;
  double baseline = 0;
  {
    QWidget plain(nullptr, Qt::Window | Qt::FramelessWindowHint);
    plain.showFullScreen();
    RunFor(500);
    baseline = IdleCpuSeconds([] { return true; }, seconds, &plainIdle);
  }
  Program p;
  p.ctx.env.DisplayMode = -1;
  p.ctx.env.SpinTime1 = 1;
  p.ctx.env.SpinTime2 = 1;
  p.ctx.env.HoldSeconds = 1;
  UseFactoryPictures(p);
  p.reachCycle = true;
  auto screen = MakeScreen<POMU_M3>(p);
  if (!screen->load()) return 1;
  screen->showFullScreen();
  const double used = IdleCpuSeconds([&] { return screen->cycle().idle(); }, seconds, &screenIdle);
  std::printf(
      "plain window: %.3f %% of one core over %.1f s; screen 3 in display mode, idle between %d "
      "automatic draws: %.3f %% of one core over %.1f idle s; ratio %.2f\n",
      100.0 * baseline / plainIdle, plainIdle, p.draws, 100.0 * used / screenIdle, screenIdle,
      baseline > 0 ? (used / screenIdle) / (baseline / plainIdle) : 0);
  return 0;
}

int Memory() {
  Program p;
  p.ctx.env.DisplayMode = -1;
  p.ctx.env.SpinTime1 = 0;
  p.ctx.env.SpinTime2 = 0;
  p.ctx.env.WinFlashSeconds = 0;
  p.ctx.env.HoldSeconds = 0;
  p.ctx.env.Screen23SpinInterval = 1;
  p.ctx.env.Screen23ReachInterval = 1;
  p.ctx.env.Screen23FlashInterval = 1;
  p.reachCycle = true;
  p.flash = -1;
  UseFactoryPictures(p);
  auto screen = OpenScreen<POMU_M3>(p);
  if (!screen) return 1;
  // The automatic start at its own pace would take an hour for 1,000 draws;
  // the ticker runs every millisecond instead, the counting is the same.
  screen->DispTM.setInterval(1);
  screen->DispTM.start();
  double after10 = 0;
  while (p.draws < 1000 || !screen->cycle().idle()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (p.draws == 11 && after10 == 0) after10 = ResidentMb();
  }
  const double after1000 = ResidentMb();
  std::printf(
      "screen 3, display mode: resident after 10 automatic draws %.2f MB, after %d %.2f MB: "
      "grew %.2f MB (ratio %.3f)\n",
      after10, p.draws, after1000, after1000 - after10, after10 > 0 ? after1000 / after10 : 0);
  return 0;
}

int Demo(int screenNo, const QString& scene) {
  Program p;
  UseFactoryPictures(p);
  p.ctx.env.SpinTime1 = 1;
  p.ctx.env.SpinTime2 = 120;
  p.ctx.env.HoldSeconds = 0;
  p.reachCycle = scene == "reach";
  std::unique_ptr<DrawScreen> screen;
  if (screenNo == 2)
    screen = OpenScreen<POMU_M2>(p);
  else
    screen = OpenScreen<POMU_M3>(p);
  if (!screen) return 1;
  if (scene != "idle") {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.get(), &enter);
  }
  QObject::connect(screen.get(), &DrawScreen::closed, qApp, &QCoreApplication::quit);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontSubstitutes();
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("timing");
  const int screenNo = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2;
  if (mode == "open") return Open(screenNo);
  if (mode == "idle") return Idle();
  if (mode == "memory") return Memory();
  if (mode == "demo") return Demo(screenNo, argc > 3 ? QString::fromLocal8Bit(argv[3]) : "idle");
  return Timing();
}
