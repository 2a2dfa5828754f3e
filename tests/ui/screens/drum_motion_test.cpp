// The drum's movement stepped without a window: geometry, the first spin and
// the reach swings landing exactly on their kind on every display size, the
// panel slides and the reach sequence.
#include "screens/drum_motion.h"
#include "screens/drum_reach.h"
#include "screens/drum_speed_measurement.h"
#include "support/scripted_random.h"

#include <QtTest>

namespace {

constexpr int kNoLimit = 1'000'000;

// Steps until the spin stands on its kind; the spin time is over after
// fullSpeedSteps steps at full speed. -1 when it never stopped.
int RunSpin(DrumMotion& m, int stopKind, int dir, int fullSpeedSteps) {
  m.beginSpin(stopKind, dir);
  int atFullSpeed = 0;
  for (int steps = 1; steps < kNoLimit; ++steps)
    if (m.spinStep([&] { return ++atFullSpeed > fullSpeedSteps; })) return steps;
  return -1;
}

int RunSwing(DrumMotion& m, int kind, int dir) {
  m.beginSwing(kind, dir);
  for (int steps = 1; steps < kNoLimit; ++steps)
    if (m.swingStep()) return steps;
  return -1;
}

// The most a spin or a swing may take: the run up, two turns at full speed,
// the slowing down in cells and the last pixels. A drum that overshoots in a
// slowing phase goes round again at two pixels a step and far exceeds it.
int StepBound(const DrumGeometry& g) {
  const int runUp = static_cast<int>(g.MaxStep / g.StepIncrement) + 2;
  const int turn = g.DrumSpan / g.MaxStep + 1;
  return runUp + 2 * turn + 4 * 20 + 2 * 40 + 80 + 150 + 10;
}

}  // namespace

class DrumMotionTest : public QObject {
  Q_OBJECT

 private slots:
  void geometryAndRunUpAt768();
  void halfPixelsRoundToEven_data();
  void halfPixelsRoundToEven();
  void distanceAndArming();
  void landsExactly_data();
  void landsExactly();
  void stopWhileOnTheStopKindStillLands();
  void twoFacePanel();
  void threeFacePanel_data();
  void threeFacePanel();
  void reachKindsShuffle_data();
  void reachKindsShuffle();
  void reachEndsOnTheResult_data();
  void reachEndsOnTheResult();
  void alternatingSwingsKeepTheirToggle();
  void speedSearch_data();
  void speedSearch();
};

void DrumMotionTest::geometryAndRunUpAt768() {
  const DrumGeometry g = MakeDrumGeometry(768, 1024, 6);
  QCOMPARE(g.CellSize(), 768.0f);
  QCOMPARE(g.DrumSpan, 4608);
  QCOMPARE(g.MaxStep, qint16(76));
  QCOMPARE(g.StepIncrement, 3.0f);
  QCOMPARE(g.CellOffset(5), 3840);
  QCOMPARE(MakeDrumGeometry(100, 100, 3).StepIncrement, 1.0f);  // at least one pixel

  // From rest: 26 increments of 3 reach 78, then one step sets 76.
  DrumMotion m(g, VerticalSpinTail());
  m.placeOn(2);
  m.beginSpin(4, 0);
  QList<double> steps;
  qint32 travelled = 0;
  for (int i = 0; i < 27; ++i) {
    QCOMPARE(m.SpinPhase(), 1);
    const qint32 before = m.StripOffset();
    m.spinStep([] { return false; });
    steps << m.StepSize();
    travelled += (before - m.StripOffset() + g.DrumSpan) % g.DrumSpan;
  }
  QCOMPARE(m.SpinPhase(), 2);
  QCOMPARE(steps[0], 3.0);
  QCOMPARE(steps[25], 78.0);
  QCOMPARE(steps[26], 76.0);
  QCOMPARE(travelled, 3 * (26 * 27 / 2) + 76);
}

void DrumMotionTest::halfPixelsRoundToEven_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("pixels");
  QTest::newRow("9.5 (76 / 8)") << 9.5 << 10;
  QTest::newRow("12.5") << 12.5 << 12;
  QTest::newRow("12.75 (102 / 8)") << 12.75 << 13;
  QTest::newRow("25.5 (102 / 4)") << 25.5 << 26;
  QTest::newRow("0.5") << 0.5 << 0;
  QTest::newRow("1.5") << 1.5 << 2;
  QTest::newRow("38") << 38.0 << 38;
}

void DrumMotionTest::halfPixelsRoundToEven() {
  QFETCH(double, value);
  QFETCH(int, pixels);
  QCOMPARE(RoundHalfEven(value), pixels);
}

void DrumMotionTest::distanceAndArming() {
  DrumMotion m(MakeDrumGeometry(768, 1024, 6), VerticalSpinTail());
  m.placeOn(2);  // -1536
  QCOMPARE(m.DistanceTo(2, 0), 0);
  QCOMPARE(m.DistanceTo(3, 0), 768);      // decreasing offset reaches kind 3 next
  QCOMPARE(m.DistanceTo(1, 0), 5 * 768);  // and kind 1 last
  QCOMPARE(m.DistanceTo(1, 1), 768);
  QCOMPARE(m.DistanceTo(3, 1), 5 * 768);
  QCOMPARE(m.kindOnScreen(), 2);
  // Armed: within one full step and past the screen.
  QVERIFY(!m.armed(2));
  QVERIFY(!m.armed(1));
  DrumMotion n(MakeDrumGeometry(768, 1024, 6), VerticalSpinTail());
  n.placeOn(1);
  n.beginSwing(0, 0);
  while (n.StripOffset() > -768 - 76) n.swingStep();
  QVERIFY(n.kindOnScreen() < 0);
  QCOMPARE(n.armed(1), n.StripOffset() >= -768 - 76);
}

void DrumMotionTest::landsExactly_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<int>("dir");
  QTest::addColumn<int>("kinds");
  for (int cell : {768, 1080, 3200, 4096, 5120, 7680})
    for (int dir : {0, 1})
      for (int kinds : {3, 6, 8, 12})
        QTest::addRow("cell %d dir %d kinds %d", cell, dir, kinds) << cell << dir << kinds;
}

void DrumMotionTest::landsExactly() {
  QFETCH(int, cell);
  QFETCH(int, dir);
  QFETCH(int, kinds);
  const DrumGeometry g = MakeDrumGeometry(cell, cell, kinds);
  DrumMotion m(g, dir == 0 ? VerticalSpinTail() : HorizontalSpinTail(false));
  const int bound = StepBound(g);
  // Starts and targets around the drum, the same kind and its neighbours included.
  const QList<std::pair<int, int>> moves{{0, kinds - 1}, {kinds - 1, 0}, {1, 1},
                                         {0, 1},         {kinds / 2, 0}, {2, kinds - 2}};
  int fullSpeed = 0;
  for (const auto& [from, to] : moves) {
    m.placeOn(from);
    const int spin = RunSpin(m, to, dir, fullSpeed++ * 7);
    QVERIFY2(spin > 0 && spin <= bound + fullSpeed * 7,
             qPrintable(QString("spin %1 -> %2 took %3 steps").arg(from).arg(to).arg(spin)));
    QCOMPARE(m.StripOffset(), -g.CellOffset(to));
    QCOMPARE(m.kindOnScreen(), to);

    for (int swingDir : {dir, 1 - dir}) {
      for (int target : {from, to}) {
        const int swing = RunSwing(m, target, swingDir);
        QVERIFY2(swing > 0 && swing <= bound,
                 qPrintable(QString("swing to %1 took %2 steps").arg(target).arg(swing)));
        QCOMPARE(m.StripOffset(), -g.CellOffset(target));
      }
    }
  }
}

void DrumMotionTest::stopWhileOnTheStopKindStillLands() {
  // The step that arms the stop cell may end exactly on it; the slow phases
  // then stay put instead of going round once more.
  const DrumGeometry g = MakeDrumGeometry(760, 1024, 3);  // MaxStep 76 divides the cell
  DrumMotion m(g, VerticalSpinTail());
  m.placeOn(0);
  m.beginSwing(1, 0);
  int steps = 0;
  while (!m.swingStep()) ++steps;
  QCOMPARE(m.StripOffset(), -760);
  QVERIFY(steps < StepBound(g));
}

void DrumMotionTest::twoFacePanel() {
  DrumMotion m(MakeDrumGeometry(768, 1024, 6), VerticalSpinTail());
  for (bool stopOnSecond : {false, true}) {
    m.beginTwoFace(stopOnSecond);
    QCOMPARE(m.panelOffset(), 0);
    qint32 lowest = 0;
    int fastest = 0;
    int steps = 0;
    while (!m.panelStep() && steps < 10000) {
      ++steps;
      lowest = std::min(lowest, m.panelOffset());
      fastest = std::max(fastest, std::abs(m.panelVelocity()));
      QVERIFY(m.panelOffset() >= -1024 && m.panelOffset() <= 0);
    }
    QCOMPARE(lowest, -1024);  // the second face comes fully on screen
    QCOMPARE(fastest, 20);
    QCOMPARE(m.panelOffset(), stopOnSecond ? -1024 : 0);
    QVERIFY(steps < 200);
  }
}

void DrumMotionTest::threeFacePanel_data() {
  QTest::addColumn<bool>("right");
  QTest::addColumn<bool>("left");
  QTest::addColumn<int>("restsAt");
  QTest::addColumn<int>("lowestSeen");
  QTest::newRow("full tour") << false << false << -768 << -1536;
  QTest::newRow("stop on the right face") << true << false << -1536 << -1536;
  QTest::newRow("stop on the left face") << false << true << 0 << -1536;
}

void DrumMotionTest::threeFacePanel() {
  QFETCH(bool, right);
  QFETCH(bool, left);
  QFETCH(int, restsAt);
  QFETCH(int, lowestSeen);
  // Screen 6's panel: faces stacked, sliding across the 768 pixel height.
  DrumMotion m(MakeDrumGeometry(1024, 768, 6), HorizontalSpinTail(false));
  m.beginThreeFace(right, left);
  QCOMPARE(m.panelOffset(), -768);  // the middle face first
  qint32 lowest = 0;
  qint32 highest = -768;
  int steps = 0;
  while (!m.panelStep() && steps < 10000) {
    ++steps;
    lowest = std::min(lowest, m.panelOffset());
    highest = std::max(highest, m.panelOffset());
  }
  QCOMPARE(lowest, lowestSeen);
  // The left face comes at most a pixel beyond its place (the last step is 2).
  if (left)
    QVERIFY(m.panelOffset() >= restsAt && m.panelOffset() <= restsAt + 1);
  else
    QCOMPARE(m.panelOffset(), restsAt);
  if (!right) QVERIFY(highest >= 0 && highest <= 1);
  QVERIFY(steps < 400);
}

void DrumMotionTest::reachKindsShuffle_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<double>("random");
  QTest::addColumn<QList<int>>("kinds");
  // Result 4, decoys 1 and 5.
  QTest::newRow("no reach") << 0 << 0.1 << QList<int>{4, 0, 0};
  QTest::newRow("swing, 0.4999") << 1 << 0.4999 << QList<int>{4, 1, 0};
  QTest::newRow("two-face, 0.5") << 4 << 0.5 << QList<int>{1, 4, 0};
  QTest::newRow("three-face, 0.2999") << 5 << 0.2999 << QList<int>{4, 1, 5};
  QTest::newRow("three-face, 0.3") << 5 << 0.3 << QList<int>{5, 4, 1};
  QTest::newRow("three-face, 0.6999") << 5 << 0.6999 << QList<int>{5, 4, 1};
  QTest::newRow("three-face, 0.7") << 5 << 0.7 << QList<int>{1, 4, 5};
}

void DrumMotionTest::reachKindsShuffle() {
  QFETCH(int, state);
  QFETCH(double, random);
  QFETCH(QList<int>, kinds);
  ScriptedRandom r;
  r.script({random});
  const ReachKinds k = ChooseReachKinds(state, 4, 1, 5, r);
  QCOMPARE((QList<int>{k.ReachKind1, k.ReachKind2, k.ReachKind3}), kinds);
  QCOMPARE(r.taken, state == 0 ? 0 : 1);
}

void DrumMotionTest::reachEndsOnTheResult_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<QList<int>>("kinds");
  QTest::addColumn<int>("movesBeforeTimeUp");
  QTest::addColumn<QString>("finalMove");  // what the last move before settling is
  for (int state : {1, 2, 3}) {
    QTest::addRow("swings %d, result first", state)
        << state << QList<int>{4, 1, 0} << 3 << QString("swing to 4");
    QTest::addRow("swings %d, decoy first", state)
        << state << QList<int>{1, 4, 0} << 2 << QString("swing to 4");
  }
  QTest::newRow("two-face on the result") << 4 << QList<int>{4, 1, 0} << 2 << QString("none");
  QTest::newRow("two-face on the decoy")
      << 4 << QList<int>{1, 4, 0} << 2 << QString("panel to -1024");
  QTest::newRow("three-face, result in the middle")
      << 5 << QList<int>{4, 1, 5} << 1 << QString("none");
  QTest::newRow("three-face, result right")
      << 5 << QList<int>{1, 5, 4} << 1 << QString("panel to -2048");
  QTest::newRow("three-face, result left")
      << 5 << QList<int>{5, 4, 1} << 1 << QString("panel to 0");
}

void DrumMotionTest::reachEndsOnTheResult() {
  QFETCH(int, state);
  QFETCH(QList<int>, kinds);
  QFETCH(int, movesBeforeTimeUp);
  QFETCH(QString, finalMove);
  const int win = 4;
  DrumMotion m(MakeDrumGeometry(768, 1024, 6), VerticalSpinTail());
  m.placeOn(kinds[0]);
  qint16 toggle = 0;
  const ReachKinds rk{static_cast<qint16>(kinds[0]), static_cast<qint16>(kinds[1]),
                      static_cast<qint16>(kinds[2])};
  DrumReach reach(m, state, rk, win, 0, toggle);
  int asked = 0;
  QString lastMove = "none";
  QList<int> swingEnds;
  bool settled = false;
  int settles = 0;
  for (int steps = 0; steps < 100000; ++steps) {
    const int swingPhase = m.SwingPhase();
    const PanelKind panel = m.panel();
    if (reach.step([&] { return asked++ >= movesBeforeTimeUp; })) {
      settled = true;
      break;
    }
    if (swingPhase != 0 && m.SwingPhase() == 0) {
      if (state <= 3) {
        swingEnds << m.kindOnScreen();
        lastMove = QString("swing to %1").arg(m.kindOnScreen());
      } else if (panel != PanelKind::None) {
        lastMove = QString("panel to %1").arg(m.panelOffset());
      }
    }
    if (reach.pace() == DrumReach::Pace::Settle) ++settles;
  }
  QVERIFY(settled);
  QCOMPARE(m.kindOnScreen(), win);
  QCOMPARE(m.panel(), PanelKind::None);
  QCOMPARE(reach.ShownKind(), qint16(win));
  // Two pauses after a panel (strip under it, then without it), one after swings.
  QCOMPARE(settles, state >= 4 ? 2 : 1);
  if (state <= 3) {
    // Swings alternate between the two candidates, the first to the other one.
    QCOMPARE(swingEnds.size(), movesBeforeTimeUp + 1);
    for (int i = 0; i < movesBeforeTimeUp; ++i) QCOMPARE(swingEnds[i], kinds[(i + 1) % 2]);
    QCOMPARE(lastMove, finalMove);
  } else if (finalMove != "none") {
    // The regular slides end where they began; only the last one stops elsewhere.
    QCOMPARE(lastMove, finalMove);
  }
}

void DrumMotionTest::alternatingSwingsKeepTheirToggle() {
  DrumMotion m(MakeDrumGeometry(768, 1024, 6), VerticalSpinTail());
  m.placeOn(4);
  qint16 toggle = 0;
  QList<int> directions;
  for (int movesBeforeTimeUp : {2, 1}) {
    DrumReach reach(m, 3, ReachKinds{4, 1, 0}, 4, 0, toggle);
    int asked = 0;
    while (!reach.step([&] { return asked++ >= movesBeforeTimeUp; })) {
      if (m.SwingPhase() == 1 && m.StepSize() == 3.0) {
        // The first step of a swing: which way did the strip go?
        directions << (m.StripOffset() > -m.geometry().CellOffset(reach.ShownKind()) ? 1 : 0);
      }
    }
  }
  // Reverse first, then forward, and the next draw goes on from there.
  QCOMPARE(directions, (QList<int>{1, 0, 1, 0, 1}));
  QCOMPARE(toggle, qint16(1));
}

void DrumMotionTest::speedSearch_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<int>("thresholdMs");
  QTest::addColumn<int>("paintMs");  // what each frame takes on this "machine"
  // Steps (counted over the whole search) held up by a stall of the machine,
  // and how long each stall lasts.
  QTest::addColumn<QList<int>>("stalledSteps");
  QTest::addColumn<int>("stallMs");
  QTest::addColumn<QList<int>>("speeds");
  QTest::addColumn<int>("repeated");  // passes run again
  // Waits alone: eleven waits of d + 1 ms pass 200 ms at d = 19, 300 ms at 27.
  QTest::newRow("vertical, instant frames")
      << 768 << 200 << 0 << QList<int>{} << 0 << QList<int>{19, 9, 6} << 0;
  QTest::newRow("horizontal, instant frames")
      << 1024 << 300 << 0 << QList<int>{} << 0 << QList<int>{27, 13, 9} << 0;
  // Ten frames of 5 ms: 11 x 14 + 50 > 200 first at d = 13.
  QTest::newRow("vertical, 5 ms frames")
      << 768 << 200 << 5 << QList<int>{} << 0 << QList<int>{13, 6, 4} << 0;
  QTest::newRow("slow display") << 2160 << 200 << 30 << QList<int>{} << 0 << QList<int>{1, 0, 0}
                                << 0;
  // Never slower than the threshold: the spin and swing speeds stay 50 and
  // the slide speed as it was.
  QTest::newRow("gives up at 199")
      << 768 << 100000 << 0 << QList<int>{} << 0 << QList<int>{50, 50, -1} << 0;
  // One stall in the very first pass made a single pass look slow: the drum
  // was set to 1 and raced. The pass is run again and the figure stands.
  QTest::newRow("one stall at the start")
      << 768 << 200 << 5 << QList<int>{3} << 250 << QList<int>{13, 6, 4} << 1;
  // Stalls scattered over the search, two within one pass.
  QTest::newRow("stalls here and there")
      << 1024 << 300 << 0 << QList<int>{5, 40, 41, 200, 333} << 120 << QList<int>{27, 13, 9} << 4;
  // A stall short against the step is part of the machine's own pace.
  QTest::newRow("short hiccup") << 768 << 200 << 5 << QList<int>{50} << 3 << QList<int>{13, 6, 4}
                                << 0;
  // A machine that stalls on every pass of a delay is taken as it is once
  // the repeats run out, and judged by the median of what it did.
  QList<int> everyPass;
  for (int step = 0; step < 11 * 10; step += 11) everyPass << step + 2;
  QTest::newRow("stalls in every pass")
      << 768 << 200 << 5 << everyPass << 250 << QList<int>{1, 0, 0} << 6;
}

void DrumMotionTest::speedSearch() {
  QFETCH(int, cell);
  QFETCH(int, thresholdMs);
  QFETCH(int, paintMs);
  QFETCH(QList<int>, stalledSteps);
  QFETCH(int, stallMs);
  QFETCH(QList<int>, speeds);
  QFETCH(int, repeated);
  quint32 now = 4'294'960'000u;  // the counter wraps during the search
  DrumSpeedSearch search(cell, static_cast<quint32>(thresholdMs), now);
  int frames = 0;
  for (int stepNo = 0;; ++stepNo) {
    now += static_cast<quint32>(search.waitMs());
    if (stalledSteps.contains(stepNo)) now += static_cast<quint32>(stallMs);
    const DrumSpeedSearch::Step step = search.step(now);
    if (step == DrumSpeedSearch::Step::Done) break;
    if (step == DrumSpeedSearch::Step::Moved) {
      QVERIFY(search.StripOffset() < 0 && search.StripOffset() >= -cell);
      now += static_cast<quint32>(paintMs);
      ++frames;
    }
  }
  const DrumSpeeds& r = search.result();
  QCOMPARE((QList<int>{r.Speed, r.ReachSpeed1, r.ReachSpeed2.value_or(-1)}), speeds);
  QCOMPARE(r.found, speeds[2] >= 0);
  QCOMPARE(r.passesRepeated, repeated);
  QCOMPARE(r.passesPerDelay, DrumSpeedSearch::kPassesPerDelay);
  if (r.found) QVERIFY(r.passMs > static_cast<quint32>(thresholdMs));
  QCOMPARE(frames % 10, 0);  // ten frames a pass
}

QTEST_GUILESS_MAIN(DrumMotionTest)
#include "drum_motion_test.moc"
