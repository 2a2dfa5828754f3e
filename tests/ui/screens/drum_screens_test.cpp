// Drawing screens 5, 6 and 7 driven as a participant would, with the timers
// stepped against the fake clock and cells held in memory: whole draws with
// their reaches, Esc in the middle of the movement, the manual directions,
// display mode and screen 7's choice of drum.
#include "core/drum_strip.h"
#include "screens/drum_screen.h"
#include "support/scripted_random.h"
#include "ui/screens/screen_fixture.h"

#include <QLabel>

namespace {

// Small coloured cells stand in for the strip; only their number matters here.
std::unique_ptr<DrumCells> TestCells(StripDirection drum, int kinds) {
  QList<QImage> cells;
  for (int i = 0; i < kinds + 2; ++i) {
    QImage cell(8, 6, QImage::Format_RGB32);
    cell.fill(QColor::fromHsv((i % kinds) * 30, 200, 200));
    cells << cell;
  }
  return std::make_unique<MemoryDrumCells>(drum, cells);
}

template <class Screen>
struct DrumFixture : ScreenFixture<Screen> {
  explicit DrumFixture(const std::function<void(EnvironmentData&)>& adjust = {})
      : ScreenFixture<Screen>([&](EnvironmentData& e) {
          e.Screen5Speed = e.Screen6Speed = 0;
          e.Screen5ReachSpeed1 = e.Screen6ReachSpeed1 = 0;
          e.Screen5ReachSpeed2 = e.Screen6ReachSpeed2 = 0;
          e.Screen5Direction = e.Screen6Direction = 0;
          e.Screen5Manual = e.Screen6Manual = 0;
          e.Screen5ShowText = e.Screen6ShowText = 0;
          e.Screen7Direction = 0;
          e.DisplayMode = 0;
          if (adjust) adjust(e);
        }) {
    this->screen->setStripOpener([this](StripDirection drum, QString*) {
      ++opened;
      return TestCells(drum, this->t.ctx.env.KindCount);
    });
  }
  DrumScreen& s() { return *this->screen; }
  QPoint middle() const { return this->screen->rect().center(); }
  // The kind the drum in use stands on, -1 between two cells.
  int kindShown() { return s().motion().kindOnScreen(); }
  int opened = 0;
};

}  // namespace

class DrumScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void wholeDraw_data();
  void wholeDraw();
  void escapeInTheMiddle_data();
  void escapeInTheMiddle();
  void stopIsTakenAfterOneSecondOnly();
  void cursorIsSetOnlyWhenItsLookChanges();
  void manualButtonsChooseTheDirection_data();
  void manualButtonsChooseTheDirection();
  void displayMode_data();
  void displayMode();
  void screen7Rules_data();
  void screen7Rules();
  void screen7AlternatesAndKeepsTheKind();
  void missingStripIsRebuiltThenNamed();
  void resultTextUntilAKey();
  void screen7TextFollowsTheDrumInUse();
};

void DrumScreensTest::wholeDraw_data() {
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<int>("reach");
  QTest::addColumn<int>("flash");
  for (int screen : {5, 6, 7}) {
    QTest::addRow("screen %d, no reach", screen) << screen << 0 << 0;
    QTest::addRow("screen %d, forward swings, flash", screen) << screen << 1 << -1;
    QTest::addRow("screen %d, alternating swings", screen) << screen << 3 << 0;
    QTest::addRow("screen %d, two-face", screen) << screen << 4 << -1;
    QTest::addRow("screen %d, three-face", screen) << screen << 5 << 0;
  }
}

namespace {

template <class Screen>
void RunWholeDraw(int reach, int flash) {
  DrumFixture<Screen> f;
  f.results.push_back({4, 1, 5, static_cast<qint16>(reach), static_cast<qint16>(flash)});
  QVERIFY(f.s().load());
  QCOMPARE(f.opened, f.s().screenNo() == 7 ? 2 : 1);
  QVERIFY(f.t.prompter.calls.isEmpty());
  const int start = f.s().ShownKind();
  QCOMPARE(f.kindShown(), start);

  f.click(f.middle());
  QCOMPARE(f.draws, 1);
  QCOMPARE(f.s().motion().SpinPhase(), 1);
  QList<int> spinPhases;
  bool panelSeen = false;
  bool drumHiddenInFlash = false;
  f.driver->runUntilIdle(120000, [&](int) {
    const int phase = f.s().motion().SpinPhase();
    if (spinPhases.isEmpty() || spinPhases.back() != phase) spinPhases << phase;
    if (f.s().drumView()->panel() != PanelKind::None) panelSeen = true;
    if (f.phase() == CyclePhase::WinFlash && f.s().drumView()->isHidden()) {
      drumHiddenInFlash = true;
      QVERIFY(!f.s().LB->isHidden());
    }
  });
  QVERIFY(f.s().cycle().idle());
  // Every phase of the spin in order, then the drum stands on the result.
  QCOMPARE(spinPhases.mid(0, 11), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  QCOMPARE(f.kindShown(), 4);
  QCOMPARE(f.s().drumView()->stripOffset(), f.s().motion().StripOffset());
  QCOMPARE(f.s().drumView()->panel(), PanelKind::None);
  QVERIFY(!f.s().drumView()->isHidden());
  QCOMPARE(panelSeen, reach >= 4);
  QCOMPARE(drumHiddenInFlash, flash == -1);
  if (flash == -1) QCOMPARE(f.s().LB->text(), f.t.ctx.env.KindName[4]);
  // Start sound, reach sound when there is one, then the result's once.
  QStringList opens;
  for (const QString& entry : f.sound->log)
    if (entry.startsWith("open ")) opens << entry.mid(5);
  const QString result = f.t.ctx.env.SoundFiles[f.t.ctx.env.KindClass[4] + 1];
  const QStringList expected =
      reach ? QStringList{"s0.wav", "s4.wav", result} : QStringList{"s0.wav", result};
  QCOMPARE(opens, expected);
  QCOMPARE(f.t.prompter.calls.size(), 0);
}

}  // namespace

void DrumScreensTest::wholeDraw() {
  QFETCH(int, screenNo);
  QFETCH(int, reach);
  QFETCH(int, flash);
  if (screenNo == 5) RunWholeDraw<POMU_M5>(reach, flash);
  if (screenNo == 6) RunWholeDraw<POMU_M6>(reach, flash);
  if (screenNo == 7) RunWholeDraw<POMU_M7>(reach, flash);
}

void DrumScreensTest::escapeInTheMiddle_data() {
  QTest::addColumn<bool>("inSwing");
  QTest::newRow("during the spin") << false;
  QTest::newRow("during a swing") << true;
}

void DrumScreensTest::escapeInTheMiddle() {
  QFETCH(bool, inSwing);
  // Twelve kinds on a strip file, as in the program: more cells than the
  // drum keeps, so the moving drum reads the next one ahead all along.
  auto f = std::make_unique<DrumFixture<POMU_M5>>([](EnvironmentData& e) { e.KindCount = 12; });
  const QSize cell(1024, 768);
  DrumStripWriter writer(f->t.path(DrumStripFileName(StripDirection::Vertical)),
                         StripDirection::Vertical, cell, 14);
  QVERIFY(writer.begin());
  const auto picture = [](int kind) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(kind * 30, 200, 200));
    return image;
  };
  QVERIFY(PaintDrumStrip(writer, {StripDirection::Vertical, cell, 12, Qt::white}, picture).written);
  QVERIFY(writer.commit());
  f->s().setStripOpener([&f](StripDirection drum, QString* problem) {
    return OpenDrumStrip(f->t.ctx, drum, problem);
  });
  f->results.push_back({2, 3, 4, 1, 0});
  QVERIFY(f->s().load());
  const DrumCells* cells = f->s().drumView()->cells();
  bool closed = false;
  QObject::connect(f->screen.get(), &DrawScreen::closed, [&] { closed = true; });
  f->click(f->middle());
  // Step until the movement is where the test wants it.
  bool readAhead = false;
  for (int i = 0; i < 20000; ++i) {
    const bool there =
        inSwing ? f->s().motion().SwingPhase() >= 3 : f->s().motion().SpinPhase() == 3;
    if (there) break;
    f->driver->run(1);
    readAhead = readAhead || cells->prefetching();
  }
  QVERIFY(readAhead);
  f->s().drumView()->grab();
  QVERIFY(f->s().drumView()->cachedCells() > 0);
  QVERIFY(inSwing ? f->s().motion().SwingPhase() >= 3 : f->s().motion().SpinPhase() == 3);
  // No: nothing changes.
  f->key(Qt::Key_Escape);
  QVERIFY(!closed);
  QVERIFY(f->t.prompter.texts().contains("強制終了しますか？"));
  f->t.prompter.yesNoAnswers.push_back(true);
  f->key(Qt::Key_Escape);
  QVERIFY(closed);
  QVERIFY(f->s().QuitRequested());
  QCOMPARE(f->t.prompter.texts().last(), QString("強制終了します！"));
  for (int i = 0; i < kCycleTimerCount; ++i)
    QVERIFY2(!f->s().timerRunning(i), qPrintable(QString::number(i)));
  for (QTimer* timer : f->screen->cycleTimers()) QVERIFY(!timer->isActive());
  QVERIFY(f->sound->log.endsWith("close"));
  // No cell still being read, and no picture kept.
  QVERIFY(!cells->prefetching());
  QCOMPARE(f->s().drumView()->cachedCells(), 0);
  // Nothing left that could step a deleted window.
  const qint32 offset = f->s().motion().StripOffset();
  f->driver->run(2000);
  QCOMPARE(f->s().motion().StripOffset(), offset);
  f->screen.reset();
  QTest::qWait(20);
}

void DrumScreensTest::stopIsTakenAfterOneSecondOnly() {
  DrumFixture<POMU_M6> f([](EnvironmentData& e) {
    e.SpinTime1 = 30;
    e.StopByClick = -1;
  });
  QVERIFY(f.s().load());
  f.click(f.middle());
  f.driver->run(500);
  f.key(Qt::Key_Return);  // during the run-up: ignored
  QVERIFY(!f.s().finishing());
  f.driver->run(700);
  QVERIFY(f.s().SpinElapsed() > 1.0);
  f.click(f.middle());
  QVERIFY(f.s().finishing());
  f.driver->run(1);
  QCOMPARE(f.s().motion().SpinPhase(), 3);
  f.driver->runUntilIdle(60000);
  QCOMPARE(f.kindShown(), 0);
  // Stopped well before the 30 s spin time.
  QVERIFY(f.t.clock.millis < 1000 + 20000);
}

// Each cursor set is a round trip to the window system: a spin sets the
// stop cursor once when it reaches full speed, not on every step.
void DrumScreensTest::cursorIsSetOnlyWhenItsLookChanges() {
  DrumFixture<POMU_M5> f([](EnvironmentData& e) {
    e.SpinTime1 = 3;
    e.StopByClick = -1;
    e.CursorVisible = -1;
    e.StartStopIcons = -1;
  });
  QVERIFY(f.s().load());
  int cursorChanges = 0;
  int steps = 0;
  f.s().setStepObserver([&] { ++steps; });
  struct CountCursorChanges final : QObject {
    explicit CountCursorChanges(int& count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::CursorChange) ++count_;
      return false;
    }
    int& count_;
  } counter(cursorChanges);
  f.s().installEventFilter(&counter);
  f.key(Qt::Key_Return);
  f.driver->run(2000);
  QCOMPARE(f.s().motion().SpinPhase(), 2);
  QCOMPARE(f.s().cursorLook(), CursorLook::Stop);
  f.driver->runUntilIdle(60000);
  QVERIFY(steps > 100);
  // A handful of changes (go, stop at full speed, the no-entry look while it
  // slows, back to go), not one per step.
  QVERIFY2(cursorChanges < 10, qPrintable(QString::number(cursorChanges)));
}

void DrumScreensTest::manualButtonsChooseTheDirection_data() {
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<int>("input");  // 0 left, 1 right, 2 Enter, 3 Space
  QTest::addColumn<int>("direction");
  for (int input : {0, 1, 2, 3}) {
    const int vertical = input == 0 || input == 2 ? 1 : 0;
    QTest::addRow("screen 5, input %d", input) << 5 << input << vertical;
    QTest::addRow("screen 6, input %d", input) << 6 << input << 1 - vertical;
  }
}

namespace {

template <class Screen>
void RunManual(int input, int direction) {
  DrumFixture<Screen> f([](EnvironmentData& e) { e.Screen5Manual = e.Screen6Manual = 1; });
  QVERIFY(f.s().load());
  switch (input) {
    case 0: f.click(f.middle()); break;
    case 1: f.click(f.middle(), Qt::RightButton); break;
    case 2: f.key(Qt::Key_Return); break;
    case 3: f.key(Qt::Key_Space); break;
  }
  QCOMPARE(f.draws, 1);
  QCOMPARE(f.tablesShown, 0);
  const StripDirection drum = f.s().activeDrum();
  QCOMPARE(f.s().DrumDirection(drum), qint16(direction));
  const qint16 written = drum == StripDirection::Vertical ? f.t.ctx.env.Screen5Direction
                                                          : f.t.ctx.env.Screen6Direction;
  QCOMPARE(written, qint16(direction));
  // Direction 0 makes the offset fall, 1 makes it rise (across the wrap).
  const qint32 before = f.s().motion().StripOffset();
  f.driver->run(5);
  const qint32 moved = f.s().motion().StripOffset() - before;
  const qint32 span = f.s().motion().geometry().DrumSpan;
  QVERIFY(direction == 1 ? (moved > 0 || moved < -span / 2) : (moved < 0 || moved > span / 2));
}

}  // namespace

void DrumScreensTest::manualButtonsChooseTheDirection() {
  QFETCH(int, screenNo);
  QFETCH(int, input);
  QFETCH(int, direction);
  if (screenNo == 5) RunManual<POMU_M5>(input, direction);
  if (screenNo == 6) RunManual<POMU_M6>(input, direction);
}

void DrumScreensTest::displayMode_data() {
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<bool>("manual");
  QTest::newRow("screen 5 automatic") << 5 << false;
  QTest::newRow("screen 5 manual") << 5 << true;
  QTest::newRow("screen 7 automatic") << 7 << false;
  QTest::newRow("screen 7 manual") << 7 << true;
}

namespace {

template <class Screen>
void RunDisplayMode(bool manual) {
  DrumFixture<Screen> f([&](EnvironmentData& e) {
    e.DisplayMode = -1;
    e.Screen5Manual = manual ? 1 : 0;
    e.Screen7Direction = manual ? 2 : 0;
  });
  for (int i = 0; i < 5; ++i) f.results.push_back({static_cast<qint16>(i), 1, 2, 0, 0});
  QVERIFY(f.s().load());
  QCOMPARE(f.t.prompter.texts(),
           QStringList{manual ? "動作が手動設定の為ディスプレイモードは実行できません！"
                              : "ディスプレイモードで実行します！\n(自動実行)"});
  QCOMPARE(f.s().timerRunning(static_cast<int>(CycleTimer::Display)), !manual);
  // No input starts a draw in display mode.
  f.click(f.middle());
  f.key(Qt::Key_Return);
  QCOMPARE(f.draws, 0);
  f.driver->run(60000);
  if (manual) {
    QCOMPARE(f.draws, 0);
    return;
  }
  // A draw starts on the fourth idle tick after the last one ended.
  QVERIFY(f.draws >= 3);
  if (f.s().screenNo() == 7) QCOMPARE(f.t.ctx.run.Screen7Horizontal, qint16(f.draws % 2));
}

}  // namespace

void DrumScreensTest::displayMode() {
  QFETCH(int, screenNo);
  QFETCH(bool, manual);
  if (screenNo == 5) RunDisplayMode<POMU_M5>(manual);
  if (screenNo == 7) RunDisplayMode<POMU_M7>(manual);
}

void DrumScreensTest::screen7Rules_data() {
  QTest::addColumn<int>("setting");     // Screen7Direction
  QTest::addColumn<int>("horizontal");  // Screen7Horizontal before the start
  QTest::addColumn<int>("input");       // DrumStartInput
  QTest::addColumn<double>("random");
  QTest::addColumn<int>("drum");  // 0 vertical, 1 horizontal, -1 none
  const int primary = static_cast<int>(DrumStartInput::Primary);
  const int secondary = static_cast<int>(DrumStartInput::Secondary);
  const int automatic = static_cast<int>(DrumStartInput::Automatic);
  QTest::newRow("alternate after vertical") << 0 << 0 << primary << 0.0 << 1;
  QTest::newRow("alternate after horizontal") << 0 << 1 << automatic << 0.0 << 0;
  QTest::newRow("alternate, right button") << 0 << 0 << secondary << 0.0 << -1;
  QTest::newRow("random 0.4999") << 1 << 1 << primary << 0.4999 << 0;
  QTest::newRow("random 0.5") << 1 << 0 << automatic << 0.5 << 1;
  QTest::newRow("manual, left") << 2 << 1 << primary << 0.0 << 0;
  QTest::newRow("manual, right") << 2 << 0 << secondary << 0.0 << 1;
  QTest::newRow("manual, display mode") << 2 << 0 << automatic << 0.0 << -1;
}

void DrumScreensTest::screen7Rules() {
  QFETCH(int, setting);
  QFETCH(int, horizontal);
  QFETCH(int, input);
  QFETCH(double, random);
  QFETCH(int, drum);
  ScriptedRandom r;
  r.script({random});
  const auto chosen =
      ChooseScreen7Drum(static_cast<qint16>(setting), static_cast<qint16>(horizontal),
                        static_cast<DrumStartInput>(input), r);
  QCOMPARE(chosen ? static_cast<int>(*chosen) : -1, drum);

  // The direction each drum turns in: screens 5 and 6 follow their setting,
  // screen 7 alternates for 2, 4 and the manual flag.
  struct Case {
    qint16 last, setting, manual;
    bool screen7;
    qint16 next;
  };
  const Case cases[] = {
      {1, 0, 0, false, 0},
      {0, 1, 0, false, 1},
      {0, 2, 0, false, 1},
      {1, 2, 0, false, 0},
      {1, 4, 1, false, 1},  // a setting the screen does not know keeps the
                            // last direction
      {0, 0, 1, true, 1},
      {1, 1, 1, true, 0},
      {0, 4, 1, true, 1},
      {1, 4, 0, true, 0},
      {0, 2, 0, true, 1},
      {1, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    qint16 setting7 = c.setting;
    DrumSettings s;
    s.Direction = &setting7;
    s.Manual = c.manual;
    QCOMPARE(NextDrumDirection(c.last, s, c.screen7, r), c.next);
  }
}

void DrumScreensTest::screen7AlternatesAndKeepsTheKind() {
  DrumFixture<POMU_M7> f;
  f.results = {{3, 1, 2, 0, 0}, {5, 1, 2, 0, 0}, {1, 0, 2, 0, 0}};
  QVERIFY(f.s().load());
  // Both drums stand on the same kind at first.
  const int start = f.s().ShownKind();
  QCOMPARE(f.s().view(StripDirection::Vertical)->stripOffset(), -start * 768);
  QCOMPARE(f.s().view(StripDirection::Horizontal)->stripOffset(), -start * 1024);
  QList<int> drums;
  QList<int> startKinds;
  for (int draw = 0; draw < 3; ++draw) {
    const int last = f.s().ShownKind();
    // Both drums painted once, so both hold cells until one is put away.
    for (StripDirection drum : {StripDirection::Vertical, StripDirection::Horizontal}) {
      f.s().view(drum)->grab();
      QVERIFY(f.s().view(drum)->cachedCells() > 0);
    }
    f.key(Qt::Key_Return);
    QCOMPARE(f.draws, draw + 1);
    drums << static_cast<int>(f.s().activeDrum());
    QCOMPARE(f.t.ctx.run.Screen7Horizontal, qint16(drums.back()));
    // The new drum starts where the last one ended.
    const int cell = f.s().activeDrum() == StripDirection::Vertical ? 768 : 1024;
    startKinds << (f.s().drumView()->stripOffset() == -last * cell ? last : -1);
    const DrumView* other =
        f.s().view(f.s().activeDrum() == StripDirection::Vertical ? StripDirection::Horizontal
                                                                  : StripDirection::Vertical);
    QVERIFY(other->isHidden());
    // Only the drum in use keeps pictures: at 4K a cell is 33 MB.
    QCOMPARE(other->cachedCells(), 0);
    f.driver->runUntilIdle(120000);
  }
  QCOMPARE(drums, (QList<int>{1, 0, 1}));
  QCOMPARE(startKinds, (QList<int>{start, 3, 5}));
  QCOMPARE(f.kindShown(), 1);
}

void DrumScreensTest::missingStripIsRebuiltThenNamed() {
  DrumFixture<POMU_M5> f;
  int rebuilds = 0;
  f.t.ctx.hooks.rebuildDrumPictures = [&] {
    ++rebuilds;
    return true;
  };
  int attempts = 0;
  f.s().setStripOpener([&](StripDirection, QString* problem) -> std::unique_ptr<DrumCells> {
    ++attempts;
    *problem = "no file";
    return nullptr;
  });
  QVERIFY(f.s().load());
  QCOMPARE(rebuilds, 1);
  QCOMPARE(attempts, 2);
  QCOMPARE(f.t.prompter.texts().size(), 2);
  QVERIFY(f.t.prompter.texts()[0].startsWith("ドラム画像データ(drmwork.bmp)が読み込めません！"));
  // The names stand in: the drum still has a cell for every kind and draws.
  const DrumCells* cells = f.s().drumView()->cells();
  QVERIFY(cells);
  QCOMPARE(cells->cellCount(), 8);
  QVERIFY(!cells->cell(3).isNull());
  f.results.push_back({2, 0, 1, 0, 0});
  f.click(f.middle());
  f.driver->runUntilIdle(120000);
  QCOMPARE(f.kindShown(), 2);
}

void DrumScreensTest::resultTextUntilAKey() {
  DrumFixture<POMU_M5> f([](EnvironmentData& e) { e.Screen5ShowText = -1; });
  f.results = {{3, 1, 2, 0, 0}, {2, 1, 0, 0, 0}};
  QVERIFY(f.s().load());
  f.click(f.middle());
  f.driver->runUntilIdle(120000);
  // The hold is over and the name stands alone on the window until a key.
  QCOMPARE(f.phase(), CyclePhase::ResultText);
  QVERIFY(f.s().drumView()->isHidden());
  QVERIFY(!f.s().LB->isHidden());
  QCOMPARE(f.s().LB->text(), f.t.ctx.env.KindName[3]);
  QCOMPARE(f.s().LB->geometry(), f.s().labelFit(3).rect);
  f.driver->run(30000);
  QCOMPARE(f.phase(), CyclePhase::ResultText);
  // Esc only puts the text away.
  f.key(Qt::Key_Escape);
  QVERIFY(f.s().cycle().idle());
  QVERIFY(!f.s().QuitRequested());
  QVERIFY(f.s().LB->isHidden());
  QVERIFY(!f.s().drumView()->isHidden());
  QCOMPARE(f.kindShown(), 3);
  QCOMPARE(f.draws, 1);
  QVERIFY(!f.t.prompter.texts().contains("強制終了しますか？"));
}

void DrumScreensTest::screen7TextFollowsTheDrumInUse() {
  DrumFixture<POMU_M7> f([](EnvironmentData& e) {
    e.Screen5ShowText = -1;
    e.Screen6ShowText = 0;
  });
  f.results = {{3, 1, 2, 0, 0}, {2, 1, 0, 0, 0}};
  QVERIFY(f.s().load());
  // Horizontal first: no text, the screen is idle after the hold.
  f.key(Qt::Key_Return);
  QCOMPARE(f.s().activeDrum(), StripDirection::Horizontal);
  f.driver->runUntilIdle(120000);
  for (int i = 0; i < 5 && !f.s().cycle().idle(); ++i) {
    QCoreApplication::processEvents();
    f.driver->run(10);
  }
  QVERIFY(f.s().cycle().idle());
  QVERIFY(f.s().LB->isHidden());
  // Vertical next: its text waits for the participant.
  f.key(Qt::Key_Return);
  QCOMPARE(f.s().activeDrum(), StripDirection::Vertical);
  f.driver->runUntilIdle(120000);
  QCOMPARE(f.phase(), CyclePhase::ResultText);
  QCOMPARE(f.s().LB->text(), f.t.ctx.env.KindName[2]);
  f.click(f.middle());
  QVERIFY(f.s().cycle().idle());
  QCOMPARE(f.draws, 2);
}

QTEST_MAIN(DrumScreensTest)
#include "drum_screens_test.moc"
