#include "engine/clock.h"

#include <QElapsedTimer>

#ifndef Q_OS_WIN
#include <ctime>
#include <mutex>
#endif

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
#ifndef Q_OS_WIN
  // The zone is read once per run: QTime::currentTime() calls tzset() before
  // each conversion, which has the C library look at the zone file again
  // (and, with TZ set, parse it again) every time. localtime_r keeps the
  // rules it read first, daylight-saving changes included.
  static std::once_flag zoneRead;
  std::call_once(zoneRead, [] { tzset(); });
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t whole = now.tv_sec;
  tm local{};
  if (localtime_r(&whole, &local)) {
    // Whole milliseconds, as the Qt clock below gives them.
    const long millis = now.tv_nsec / 1'000'000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(millis) / 1000.0;
  }
#endif
  const QTime time = QTime::currentTime();
  return time.msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
