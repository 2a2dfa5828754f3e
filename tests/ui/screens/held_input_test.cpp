// A key or mouse button held down acts once, on every drawing screen: the
// press that started a draw or dismissed the result text starts nothing more
// until it has been released. Under X, Qt marks only a few of the repeated
// presses of a held key as repeats, and some come as a release and a press at
// the same moment; the presses here come as the window system sends them.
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
  HeldFixture() : ScreenFixture<Screen>(QuickScreens) {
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

class HeldInputTest : public QObject {
  Q_OBJECT

 private slots:
  void heldEnterStartsOneDraw_data();
  void heldEnterStartsOneDraw();
  void heldEnterOnTheResultOnlyDismisses_data();
  void heldEnterOnTheResultOnlyDismisses();
  void releasedKeyActsAgain();
};

namespace {

// Enter held for 20 s on an idle screen: one draw, run to its end, and the
// screen idle again; once released, the next press starts the next draw.
template <class Screen>
void HoldEnterOnIdleScreen() {
  HeldFixture<Screen> f;
  QVERIFY(f.screen->load());
  f.press(Qt::Key_Return);
  QCOMPARE(f.draws, 1);
  f.holdDown(Qt::Key_Return, 20000);
  QCOMPARE(f.draws, 1);
  // The text of screens 4 to 7 waits for an input; nothing has dismissed it.
  if (f.textUp()) {
    f.release(Qt::Key_Return);
    f.driver->run(500);
    f.press(Qt::Key_Return);  // dismisses
    QVERIFY(!f.textUp());
    f.holdDown(Qt::Key_Return, 3000);
    QCOMPARE(f.draws, 1);
  }
  QVERIFY(f.screen->cycle().idle());
  f.release(Qt::Key_Return);
  f.driver->run(300);
  f.press(Qt::Key_Return);
  QCOMPARE(f.draws, 2);
}

// The draw started by a click; the result text is dismissed by Enter, which
// is then held: no draw follows.
template <class Screen>
void HoldEnterOnTheResult() {
  HeldFixture<Screen> f;
  QVERIFY(f.screen->load());
  f.clickMiddle();
  QCOMPARE(f.draws, 1);
  f.driver->runUntilIdle(60000);
  for (int i = 0; i < 600 && !f.textUp(); ++i) f.driver->run(10);
  QVERIFY(f.textUp());
  f.press(Qt::Key_Return);
  QVERIFY(!f.textUp());
  f.holdDown(Qt::Key_Return, 5000);
  QCOMPARE(f.draws, 1);
  QVERIFY(f.screen->cycle().idle());
}

}  // namespace

void HeldInputTest::heldEnterStartsOneDraw_data() {
  QTest::addColumn<int>("screenNo");
  for (int screen = 1; screen <= 7; ++screen) QTest::addRow("screen %d", screen) << screen;
}

void HeldInputTest::heldEnterStartsOneDraw() {
  QFETCH(int, screenNo);
  OnScreenClass(screenNo, []<class Screen>() { HoldEnterOnIdleScreen<Screen>(); });
}

void HeldInputTest::heldEnterOnTheResultOnlyDismisses_data() {
  QTest::addColumn<int>("screenNo");
  for (int screen = 4; screen <= 7; ++screen) QTest::addRow("screen %d", screen) << screen;
}

void HeldInputTest::heldEnterOnTheResultOnlyDismisses() {
  QFETCH(int, screenNo);
  OnScreenClass(screenNo, []<class Screen>() { HoldEnterOnTheResult<Screen>(); });
}

void HeldInputTest::releasedKeyActsAgain() {
  // Quick presses and releases, as a person types: each one counts, and a
  // release long enough before the next press is no repeat.
  HeldFixture<POMU_M2> f;
  QVERIFY(f.screen->load());
  for (int draw = 1; draw <= 3; ++draw) {
    f.press(Qt::Key_Return);
    f.driver->run(100);
    f.release(Qt::Key_Return);
    QCOMPARE(f.draws, draw);
    f.driver->runUntilIdle(60000);
    f.driver->run(200);
  }
  // A release and a press at the same moment are the window system's repeat.
  f.press(Qt::Key_Return);
  QCOMPARE(f.draws, 4);
  f.driver->runUntilIdle(60000);
  const quint64 at = f.now();
  f.sendKey(QEvent::KeyRelease, Qt::Key_Return, at);
  f.sendKey(QEvent::KeyPress, Qt::Key_Return, at);
  QCOMPARE(f.draws, 4);
}

QTEST_MAIN(HeldInputTest)
#include "held_input_test.moc"
