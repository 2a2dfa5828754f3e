#pragma once

// Every drawing screen quick (drums at full speed, plain pictures instead of
// the files) with its inputs sent as the window system sends them.
#include "core/drum_strip.h"
#include "ui/screens/every_screen.h"
#include "ui/screens/screen_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

std::unique_ptr<DrumCells> PlainCells(StripDirection drum, int count, QSize size) {
  QList<QImage> cells;
  for (int i = 0; i < count; ++i) {
    QImage cell(size, QImage::Format_RGB32);
    cell.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
    cells << cell;
  }
  return std::make_unique<MemoryDrumCells>(drum, cells);
}

// Quick drums and a result text on every screen that can show one.
void QuickScreens(EnvironmentData& e) {
  e.Screen5Speed = e.Screen6Speed = 0;
  e.Screen5ReachSpeed1 = e.Screen6ReachSpeed1 = 0;
  e.Screen5ReachSpeed2 = e.Screen6ReachSpeed2 = 0;
  e.Screen5Manual = e.Screen6Manual = 0;
  e.Screen7Direction = 0;
  e.Screen4ShowText = e.Screen5ShowText = e.Screen6ShowText = -1;
  e.DisplayMode = 0;
}

template <class Screen>
struct HeldFixture : ScreenFixture<Screen> {
  explicit HeldFixture(std::unique_ptr<SoundPlayer> player = {})
      : ScreenFixture<Screen>(QuickScreens, std::move(player)) {
    if constexpr (std::is_base_of_v<DrumScreen, Screen>) {
      this->screen->setStripOpener([this](StripDirection drum, QString*) {
        return PlainCells(drum, this->t.ctx.env.KindCount + 2, QSize(8, 6));
      });
    } else if constexpr (std::is_same_v<Screen, POMU_M4>) {
      this->screen->setStripOpener(
          [] { return PlainCells(StripDirection::Vertical, 8, QSize(1024, 768)); });
    }
  }

  // The tracker of held keys lives as long as the program: the hand leaves
  // the keyboard before the next test begins.
  ~HeldFixture() { release(Qt::Key_Return); }

  // Key events stamped with the window system's time, which runs with the
  // fake clock.
  quint64 now() const { return 1'000'000 + this->t.clock.millis; }
  void sendKey(QEvent::Type type, Qt::Key key, quint64 at) {
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(at);
    QCoreApplication::sendEvent(this->screen.get(), &event);
  }
  void press(Qt::Key key) { sendKey(QEvent::KeyPress, key, now()); }
  void release(Qt::Key key) { sendKey(QEvent::KeyRelease, key, now()); }
  // Pressed, held for ms while the screen runs, released.
  void tap(Qt::Key key, quint32 ms) {
    press(key);
    this->driver->run(ms);
    release(key);
  }

  // Holds key down for ms while the screen runs: the window system repeats
  // it every 33 ms, sometimes as a plain press, sometimes as a release and a
  // press at the same moment, and only now and then marked as a repeat.
  void holdDown(Qt::Key key, quint32 ms) {
    for (quint32 gone = 0, n = 0; gone < ms; gone += 33, ++n) {
      this->driver->run(33);
      const quint64 at = now();
      if (n % 3 == 1) sendKey(QEvent::KeyRelease, key, at);
      if (n % 7 == 6) {
        QKeyEvent marked(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        marked.setTimestamp(at);
        QCoreApplication::sendEvent(this->screen.get(), &marked);
      } else {
        sendKey(QEvent::KeyPress, key, at);
      }
    }
  }
  void clickMiddle() { this->click(this->screen->rect().center()); }
  bool textUp() const { return this->phase() == CyclePhase::ResultText; }
};

}  // namespace
