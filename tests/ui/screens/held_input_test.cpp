// A key or mouse button held down acts once, on every drawing screen: the
// press that started a draw or dismissed the result text starts nothing more
// until it has been released. Under X, Qt marks only a few of the repeated
// presses of a held key as repeats, and some come as a release and a press at
// the same moment; the presses here come as the window system sends them.
#include "ui/screens/every_screen.h"
#include "ui/screens/held_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    f.tap(Qt::Key_Return, 100);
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
