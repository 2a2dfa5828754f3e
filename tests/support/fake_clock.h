#pragma once

#include "engine/clock.h"

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
 public:
  quint32 milliseconds() const override { return millis; }
  double secondsSinceMidnight() const override {
    ++secondsReads;
    return seconds;
  }
  QDateTime now() const override { return dateTime; }

  void advanceMilliseconds(quint32 ms) {
    millis += ms;  // wraps at 2^32 like the real counter
    seconds += ms / 1000.0;
    if (seconds >= 86400.0) seconds -= 86400.0;
    dateTime = dateTime.addMSecs(ms);
  }

  quint32 millis = 1000;
  double seconds = 36000.0;  // 10:00:00
  QDateTime dateTime{QDate(2015, 3, 1), QTime(9, 5, 7)};
  // How often the time of day was asked for.
  mutable int secondsReads = 0;
};
