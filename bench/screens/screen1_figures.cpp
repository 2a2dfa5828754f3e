// Figures of drawing screen 1 on a real display (run under Xvfb by
// screen1_figures.sh). Each figure is set against a baseline measured in the
// same run:
//   timing  TMR_SLT1 tick deviation during a spin with the spin flash
//           repainting the screen, and TMR_BK3 during the win flash, against a
//           bare timer of the same interval with no window
//   idle    processor time of the idle screen against an idle plain window
//   memory  resident memory after 1,000 draws against after 10 (memory-real:
//           with the real draw, its saves and its log)
//   demo    the screen with factory settings, for screenshots
// The draw is a stand-in that fixes a random result and saves the stock, so
// that the figures are the screen's own.
#include "core/japanese_fonts.h"
#include "engine/draw.h"
#include "figure_tools.h"
#include "screens/pomu_m1_text_reel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace figures;

namespace {

std::unique_ptr<POMU_M1> OpenScreen(Program& p) {
  p.save();
  auto screen = std::make_unique<POMU_M1>(
      p.ctx, DrawScreenServices{[&p] { return p.realDraw ? Draw(p.ctx) : p.standInDraw(); },
                                nullptr, nullptr});
  if (!screen->load()) return nullptr;
  screen->show();
  RunFor(500);  // mapped and painted once
  return screen;
}

int Timing() {
  QElapsedTimer since;
  since.start();
  // Baseline: a bare precise timer of the spin interval, no window.
  const int spinMs = 100;
  std::vector<qint64> bare;
  {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { bare.push_back(since.nsecsElapsed()); });
    timer.start(spinMs);
    RunFor(10000);
  }
  Program p;
  p.ctx.env.SpinTime1 = 10;
  p.ctx.env.SpinTime2 = 0;
  p.ctx.env.WinFlashSeconds = 5;
  p.ctx.env.HoldSeconds = 1;
  p.flash = -1;
  auto screen = OpenScreen(p);
  if (!screen) return 1;
  std::vector<qint64> spin;
  std::vector<qint64> flash;
  QObject::connect(&screen->TMR_SLT1, &QTimer::timeout,
                   [&] { spin.push_back(since.nsecsElapsed()); });
  QObject::connect(&screen->TMR_BK3, &QTimer::timeout,
                   [&] { flash.push_back(since.nsecsElapsed()); });
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &enter);
  RunFor(18000);
  const Deviation b = Measure(bare, spinMs);
  const Deviation s = Measure(spin, screen->TMR_SLT1.interval());
  const Deviation f = Measure(flash, screen->TMR_BK3.interval());
  std::printf("bare %d ms timer: %d gaps, mean %.3f ms, worst %.3f ms\n", spinMs, b.ticks, b.meanMs,
              b.worstMs);
  std::printf(
      "TMR_SLT1 (%d ms, spin flash on): %d gaps, mean %.3f ms, worst %.3f ms; mean ratio %.2f\n",
      screen->TMR_SLT1.interval(), s.ticks, s.meanMs, s.worstMs,
      b.meanMs > 0 ? s.meanMs / b.meanMs : 0);
  std::printf("TMR_BK3 (%d ms, win flash): %d gaps, mean %.3f ms, worst %.3f ms; mean ratio %.2f\n",
              screen->TMR_BK3.interval(), f.ticks, f.meanMs, f.worstMs,
              b.meanMs > 0 ? f.meanMs / b.meanMs : 0);
  return 0;
}

int Idle() {
  const int seconds = 20;
  double baseline = 0;
  {
    QWidget plain(nullptr, Qt::Window | Qt::FramelessWindowHint);
    plain.setGeometry(QGuiApplication::primaryScreen()->geometry());
    plain.show();
    RunFor(500);
    const double start = CpuSeconds();
    RunFor(seconds * 1000);
    baseline = CpuSeconds() - start;
  }
  Program p;
  auto screen = OpenScreen(p);
  if (!screen) return 1;
  const double start = CpuSeconds();
  RunFor(seconds * 1000);
  const double used = CpuSeconds() - start;
  std::printf(
      "idle plain window: %.3f %% of one core; idle screen 1: %.3f %% of one core; ratio %.2f\n",
      100.0 * baseline / seconds, 100.0 * used / seconds, baseline > 0 ? used / baseline : 0);
  return 0;
}

int Memory(bool realDraw) {
  Program p;
  p.realDraw = realDraw;
  // The shortest cycle the settings allow, with reaches and the win flash.
  p.ctx.env.SpinTime1 = 0;
  p.ctx.env.SpinTime2 = 0;
  p.ctx.env.WinFlashSeconds = 0;
  p.ctx.env.HoldSeconds = 0;
  p.ctx.env.Screen1SpinInterval = 1;
  p.ctx.env.Screen1ReachInterval = 1;
  p.ctx.env.Screen1WinFlashInterval = 1;
  p.reachCycle = true;
  p.flash = -1;
  auto screen = OpenScreen(p);
  if (!screen) return 1;
  double after10 = 0;
  for (int draw = 1; draw <= 1000; ++draw) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.get(), &enter);
    while (!screen->cycle().idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (draw == 10) after10 = ResidentMb();
  }
  const double after1000 = ResidentMb();
  std::printf(
      "resident after 10 draws %.2f MB, after 1000 draws %.2f MB: grew %.2f MB (ratio %.3f)\n",
      after10, after1000, after1000 - after10, after10 > 0 ? after1000 / after10 : 0);
  return 0;
}

int Demo() {
  Program p;
  p.ctx.env.SoundEnabled = -1;
  p.reachCycle = qEnvironmentVariableIsSet("DEMO_REACH");
  p.flash = qEnvironmentVariableIsSet("DEMO_FLASH") ? -1 : 0;
  p.ctx.env.WinFlashSeconds = 6;
  p.ctx.env.HoldSeconds = 5;
  if (qEnvironmentVariableIsSet("DEMO_CLIP")) p.ctx.env.CursorClip = -1;
  // The go and stop icons of the build, when there are any; without them the
  // cursor stays the crosshair.
  for (const QString& name : {QStringLiteral("go.ico"), QStringLiteral("stop.ico")})
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/" + name, p.ctx.filePath(name));
  auto screen = OpenScreen(p);
  if (!screen) return 1;
  QObject::connect(screen.get(), &QObject::destroyed, qApp, &QCoreApplication::quit);
  screen.release()->setAttribute(Qt::WA_DeleteOnClose);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontSubstitutes();
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("timing");
  if (mode == "idle") return Idle();
  if (mode == "memory") return Memory(false);
  if (mode == "memory-real") return Memory(true);
  if (mode == "demo") return Demo();
  return Timing();
}
