#include "core/waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

bool Waiter::SleepProcessingEvents(int ms) {
  QEventLoop loop;
  bool timedOut = false;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  timer.start(std::max(ms, 0));
  loop.exec();
  // Anything but our own timer ending the loop is the application quitting.
  return timedOut;
}

bool Waiter::WaitMilliseconds(int ms, const std::function<bool()>& stop) {
  const quint32 start = clock_.milliseconds();
  const quint32 limit = static_cast<quint32>(std::max(ms, 0));
  for (;;) {
    if (stop && stop()) return false;
    // Unsigned subtraction measures across the counter's wrap.
    const quint32 elapsed = clock_.milliseconds() - start;
    if (elapsed > limit) return true;
    if (!SleepProcessingEvents(static_cast<int>(limit - elapsed + 1))) return false;
  }
}

bool Waiter::WaitSeconds(int s, const std::function<bool()>& stop) {
  constexpr int kDay = 86400;
  const int start = static_cast<int>(std::lround(clock_.secondsSinceMidnight())) % kDay;
  const int limit = std::max(s, 0);
  for (;;) {
    if (stop && stop()) return false;
    const double now = clock_.secondsSinceMidnight();
    const int rounded = static_cast<int>(std::lround(now)) % kDay;
    const int elapsed = (rounded - start + kDay) % kDay;
    if (elapsed >= limit) return true;
    // Sleep until the rounded clock reaches start + limit.
    double target = start + limit - 0.5;
    // The target may lie on the other side of midnight from now, either way.
    double left = std::fmod(target - now, kDay);
    if (left < 0) left += kDay;
    const int ms = static_cast<int>(std::ceil(left * 1000.0)) + 1;
    if (!SleepProcessingEvents(std::clamp(ms, 1, 1000))) return false;
  }
}

QString ValueText(qint64 v) { return QString::number(v); }
