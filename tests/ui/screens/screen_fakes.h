#pragma once

#include "core/platform/cursor_control.h"
#include "screens/draw_screen.h"
#include "screens/sound_player.h"

#include <QMetaObject>
#include <QStringList>
#include <QTimer>

#include <map>

// Records every player command as "open FILE", "play", "close".
class RecordingSoundPlayer final : public SoundPlayer {
 public:
  void open(const QString& file) override {
    log << QStringLiteral("open ") + file;
    file_ = file;
    open_ = true;
  }
  void play() override { log << QStringLiteral("play"); }
  void close() override {
    log << QStringLiteral("close");
    open_ = false;
  }
  bool isOpen() const override { return open_; }
  QString fileName() const override { return file_; }
  // The playback ran to its end.
  void finish() { reportEnded(); }

  QStringList log;

 private:
  QString file_;
  bool open_ = false;
};

// What the screen did to the pointer; it outlives the fake the screen owns.
struct PointerRecord {
  int hides = 0;
  int shows = 0;
  QRect clip{0, 0, 100, 100};  // the confinement in force before the screen
};

class FakeCursorControl final : public CursorControl {
 public:
  explicit FakeCursorControl(PointerRecord& record) : record_(record) {}
  void hide() override { ++record_.hides; }
  void show() override { ++record_.shows; }
  QRect clipRect() const override { return record_.clip; }
  bool clipTo(QWidget*, const QRect& band) override {
    record_.clip = band;
    return true;
  }

 private:
  PointerRecord& record_;
};

// Fires a screen's timers (opened with timersSteppedByCaller) in the order a
// real event loop would, moving the fake clock to each tick, so a test runs
// seconds of a draw at once.
class TimerDriver {
 public:
  TimerDriver(DrawScreen& screen, FakeClock& clock) : screen_(screen), clock_(clock) {}

  // Calls back after every tick with the index of the timer that fired.
  void run(quint32 ms, const std::function<void(int)>& afterTick = {}) {
    const quint32 end = clock_.millis + ms;
    for (;;) {
      noticeStarts();
      int next = -1;
      for (auto& [index, due] : due_)
        if (next < 0 || static_cast<qint32>(due - due_[next]) < 0) next = index;
      if (next < 0 || static_cast<qint32>(due_[next] - end) > 0) break;
      clock_.advanceMilliseconds(due_[next] - clock_.millis);
      QTimer* timer = screen_.cycleTimers()[next];
      due_[next] += static_cast<quint32>(std::max(1, timer->interval()));
      QMetaObject::invokeMethod(timer, "timeout");
      if (timer->isSingleShot()) due_.erase(next);
      if (afterTick) afterTick(next);
      if (!screen_.timerRunning(next)) due_.erase(next);
    }
    clock_.advanceMilliseconds(end - clock_.millis);
  }

  // Runs until the screen is idle again or the time is up.
  void runUntilIdle(quint32 limitMs, const std::function<void(int)>& afterTick = {}) {
    for (quint32 gone = 0; gone < limitMs && !screen_.cycle().idle(); gone += 10)
      run(10, afterTick);
  }

 private:
  void noticeStarts() {
    auto timers = screen_.cycleTimers();
    for (int i = 0; i < kCycleTimerCount; ++i) {
      if (screen_.timerRunning(i) && !due_.count(i))
        due_[i] = clock_.millis + static_cast<quint32>(std::max(1, timers[i]->interval()));
      if (!screen_.timerRunning(i)) due_.erase(i);
    }
  }

  DrawScreen& screen_;
  FakeClock& clock_;
  std::map<int, quint32> due_;
};
