// The two waits, against a clock that moves only when the wait sleeps.
#include "core/waits.h"
#include "support/fake_clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

namespace {

// Each sleep moves the fake clock by the time asked for, or by a fixed step.
class SteppedWaiter final : public Waiter {
 public:
  explicit SteppedWaiter(FakeClock& clock, quint32 step = 0)
      : Waiter(clock), clock_(clock), step_(step) {}

  int sleeps = 0;
  quint64 sleptMs = 0;

 protected:
  bool SleepProcessingEvents(int ms) override {
    if (ms <= 0) qFatal("a wait asked to sleep %d ms", ms);
    ++sleeps;
    const quint32 moved = step_ ? step_ : static_cast<quint32>(ms);
    sleptMs += moved;
    clock_.advanceMilliseconds(moved);
    return true;
  }

 private:
  FakeClock& clock_;
  quint32 step_;
};

}  // namespace

class WaitsTest : public QObject {
  Q_OBJECT
 private slots:
  void zeroMillisecondsWaitsForTheFirstTick();
  void milliseconds_data();
  void milliseconds();
  void seconds_data();
  void seconds();
  void stopPredicateCutsTheWaitShort();
  void valueTextHasNoLeadingBlank();
  // Last: after the application quits, every later event loop ends at once.
  void quittingEndsAWait();
};

void WaitsTest::zeroMillisecondsWaitsForTheFirstTick() {
  FakeClock clock;
  SteppedWaiter waiter(clock, 1);
  QVERIFY(waiter.WaitMilliseconds(0));
  QCOMPARE(waiter.sleeps, 1);
  QCOMPARE(waiter.sleptMs, quint64(1));
}

void WaitsTest::milliseconds_data() {
  QTest::addColumn<quint32>("start");
  QTest::addColumn<int>("ms");
  QTest::addColumn<quint32>("step");
  QTest::addColumn<quint64>("expected");  // fake milliseconds slept
  QTest::newRow("exact sleeps") << quint32(1000) << 100 << quint32(0) << quint64(101);
  QTest::newRow("coarse ticks") << quint32(1000) << 100 << quint32(16) << quint64(112);
  QTest::newRow("counter wraps") << quint32(0xFFFFFFF0u) << 100 << quint32(7) << quint64(105);
  QTest::newRow("wrap on the last tick") << quint32(0xFFFFFFFFu) << 0 << quint32(1) << quint64(1);
  QTest::newRow("longest wait") << quint32(0xFFFF0000u) << 32767 << quint32(0) << quint64(32768);
  QTest::newRow("negative is zero") << quint32(5) << -40 << quint32(1) << quint64(1);
}

void WaitsTest::milliseconds() {
  QFETCH(quint32, start);
  QFETCH(int, ms);
  QFETCH(quint32, step);
  QFETCH(quint64, expected);
  FakeClock clock;
  clock.millis = start;
  SteppedWaiter waiter(clock, step);
  QVERIFY(waiter.WaitMilliseconds(ms));
  QCOMPARE(waiter.sleptMs, expected);
}

void WaitsTest::seconds_data() {
  QTest::addColumn<double>("start");  // seconds since midnight
  QTest::addColumn<int>("s");
  QTest::addColumn<double>("expected");  // seconds the wait lasts
  // The start is rounded to the whole second; the wait ends when the rounded
  // clock has moved s seconds on, i.e. half a second before start + s.
  QTest::newRow("on the second") << 36000.0 << 2 << 1.5;
  QTest::newRow("start rounds down") << 36000.3 << 2 << 1.2;
  QTest::newRow("start rounds up") << 36000.7 << 2 << 1.8;
  QTest::newRow("zero seconds") << 36000.0 << 0 << 0.0;
  QTest::newRow("across midnight") << 86399.0 << 3 << 2.5;
  QTest::newRow("ends just after midnight") << 86399.4 << 2 << 1.1;
  QTest::newRow("start rounds to midnight") << 86399.6 << 1 << 0.9;
  QTest::newRow("longest hold") << 86000.0 << 10 << 9.5;
}

void WaitsTest::seconds() {
  QFETCH(double, start);
  QFETCH(int, s);
  QFETCH(double, expected);
  FakeClock clock;
  clock.seconds = start;
  SteppedWaiter waiter(clock);
  QVERIFY(waiter.WaitSeconds(s));
  const double lasted = waiter.sleptMs / 1000.0;
  // Never early; late by no more than the millisecond of rounding up.
  QVERIFY2(lasted >= expected - 1e-6 && lasted <= expected + 0.0025,
           qPrintable(QStringLiteral("lasted %1 s, expected %2 s").arg(lasted).arg(expected)));
}

void WaitsTest::stopPredicateCutsTheWaitShort() {
  FakeClock clock;
  SteppedWaiter waiter(clock, 10);
  int checks = 0;
  QVERIFY(!waiter.WaitMilliseconds(1000, [&] { return ++checks > 3; }));
  QCOMPARE(waiter.sleeps, 3);

  SteppedWaiter secondsWaiter(clock, 100);
  QVERIFY(!secondsWaiter.WaitSeconds(5, [&] { return secondsWaiter.sleeps == 4; }));
  QCOMPARE(secondsWaiter.sleeps, 4);
}

void WaitsTest::valueTextHasNoLeadingBlank() {
  QCOMPARE(ValueText(20), QStringLiteral("20"));
  QCOMPARE(ValueText(0), QStringLiteral("0"));
  QCOMPARE(ValueText(-3), QStringLiteral("-3"));
  QCOMPARE(ValueText(2147483647), QStringLiteral("2147483647"));
}

void WaitsTest::quittingEndsAWait() {
  // The real sleep, with a clock that never moves: only the quit can end it.
  FakeClock still;
  Waiter waiter(still);
  QTimer::singleShot(30, qApp, [] { QCoreApplication::exit(0); });
  QElapsedTimer timer;
  timer.start();
  QVERIFY(!waiter.WaitSeconds(5));
  QVERIFY(timer.elapsed() < 3000);
  // A wait that begins while the program ends does not sleep at all.
  timer.restart();
  QVERIFY(!waiter.WaitMilliseconds(2000));
  QVERIFY(timer.elapsed() < 1000);
}

QTEST_MAIN(WaitsTest)
#include "waits_test.moc"
