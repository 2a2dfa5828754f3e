#pragma once

#include <QDateTime>
#include <QtGlobal>

// The clocks the program reads, injectable so that a test can stand at any
// moment (10:59:59, a wait across midnight, a millisecond counter about to wrap).
class Clock {
 public:
  virtual ~Clock() = default;
  // A free-running millisecond counter that wraps at 2^32.
  virtual quint32 milliseconds() const = 0;
  // Seconds since local midnight, with fractions.
  virtual double secondsSinceMidnight() const = 0;
  // The local date and time.
  virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  quint32 milliseconds() const override;
  double secondsSinceMidnight() const override;
  QDateTime now() const override;
};
