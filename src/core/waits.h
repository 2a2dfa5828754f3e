#pragma once

#include "engine/clock.h"

#include <QString>

#include <functional>

// Waits that keep the windows alive: they sleep in an event loop (never
// spinning the processor), so input handlers and timers run meanwhile. A wait
// ends early when stop() turns true or when the application is quitting, so
// that a window never waits on a stack that should unwind.
class Waiter {
 public:
  explicit Waiter(const Clock& clock) : clock_(clock) {}
  virtual ~Waiter() = default;

  // Returns after more than ms milliseconds of the wrapping 32-bit counter
  // (WaitMilliseconds(0) returns after the first tick). True when the time ran
  // out, false when cut short.
  bool WaitMilliseconds(int ms, const std::function<bool()>& stop = {});
  // Returns when the seconds-since-midnight clock, rounded to whole seconds,
  // has advanced s seconds; a wait across midnight lasts s seconds too.
  bool WaitSeconds(int s, const std::function<bool()>& stop = {});

 protected:
  // Sleeps about ms milliseconds processing events; false when the event loop
  // was told to quit. Tests override it to move a fake clock.
  virtual bool SleepProcessingEvents(int ms);

 private:
  const Clock& clock_;
};

// The decimal text of v without a leading blank: "20", "-3".
QString ValueText(qint64 v);
