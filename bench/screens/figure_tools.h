#pragma once

// What the screen figure programs share: tick deviations, processor time,
// resident memory, and a program around a temporary folder with the factory
// settings at the size of the display and a stand-in draw.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/headless_prompter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace figures {

struct Deviation {
  double meanMs = 0;
  double worstMs = 0;
  int ticks = 0;
};

// Deviations of the gaps between ticks from the interval.
inline Deviation Measure(const std::vector<qint64>& ns, int intervalMs) {
  Deviation d;
  double sum = 0;
  for (size_t i = 1; i < ns.size(); ++i) {
    const double gap = static_cast<double>(ns[i] - ns[i - 1]) / 1e6;
    const double off = std::abs(gap - intervalMs);
    sum += off;
    d.worstMs = std::max(d.worstMs, off);
    ++d.ticks;
  }
  d.meanMs = d.ticks ? sum / d.ticks : 0;
  return d;
}

inline void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double ResidentMb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1
             ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
             : 0;
}

struct Program {
  Program() : ctx(dir.path(), prompter, clock, random) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ctx.hooks.screenSize = [screen] { return screen; };
    ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
    ctx.env.ScreenWidth = screen.width();
    ctx.env.ScreenHeight = screen.height();
    ctx.env.SoundEnabled = 0;
    // The factory stock with enough misses added for every run here.
    ctx.prob = FactoryProbabilityData();
    const int last = ctx.env.KindCount - 1;
    ctx.prob.SetCount[last] += 5000;
    ctx.prob.TotalCount += 5000;
    RecomputeProbabilities(ctx.prob, ctx.env.KindCount, 0);
  }
  void save() {
    SaveEnvironment(ctx);
    SaveProbabilityData(ctx);
  }
  // Fixes a result the way the draw does: a random kind, a reach now and
  // then, the stock lowered and saved.
  bool standInDraw() {
    const int count = ctx.env.KindCount;
    auto kind = [&] {
      return static_cast<qint16>(std::min(count - 1, static_cast<int>(random.next() * count)));
    };
    ctx.run.WinKind = kind();
    ctx.run.DecoyKind1 = static_cast<qint16>((ctx.run.WinKind + 1) % count);
    ctx.run.DecoyKind2 = static_cast<qint16>((ctx.run.WinKind + 2) % count);
    ctx.run.ReachState = reachCycle ? static_cast<qint16>((draws + 1) % 3) : 0;
    ctx.run.DrawFlash = flash;
    // The counts stay in agreement (a stock whose counts disagree reads as
    // damaged): the stand-in draws come out of the misses added above.
    ctx.prob.DrawnCount[count - 1] += 1;
    ctx.prob.RemainingCount -= 1;
    ++draws;
    return SaveProbabilityData(ctx);
  }

  QTemporaryDir dir;
  // No message box may wait for a click while a figure is measured.
  HeadlessPrompter prompter;
  SystemClock clock;
  SeededRandomSource random{7};
  ProgramContext ctx;
  int draws = 0;
  bool reachCycle = false;
  bool realDraw = false;
  qint16 flash = 0;
};

}  // namespace figures
