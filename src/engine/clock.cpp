#include "engine/clock.h"

#include <QElapsedTimer>

quint32 SystemClock::milliseconds() const {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  // Truncation to 32 bits is the counter's wrap.
  return static_cast<quint32>(timer.elapsed());
}

double SystemClock::secondsSinceMidnight() const {
  const QTime time = QTime::currentTime();
  return time.msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
