// Drawing screen 1 driven as a participant would: mouse and keys on the real
// window, the draw scripted, the timers stepped against a fake clock.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"
#include "screens/pomu_m1_text_reel.h"
#include "support/test_program.h"
#include "ui/screens/screen_fakes.h"

#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <deque>

namespace {

// Scripted outcome of one draw, taken in turn by scriptedDraw. Brace lists fill win, decoy1,
// decoy2, reach and flash in that order, so {4, 1, 2, 0, 0} is kind 4 winning with no reach and no
// flash, and fails and stockGone stay false. Reach and flash use the qint16 convention of the
// screen state, with -1 for on.
struct DrawResult {
  qint16 win = 0;
  qint16 decoy1 = 1;
  qint16 decoy2 = 2;
  qint16 reach = 0;
  qint16 flash = 0;
  bool fails = false;  // the draw could not be saved
  // Nothing drawn: other counters sharing the stock drew its last tickets,
  // and the draw left the stock as theirs, empty.
  bool stockGone = false;
};

// One screen around a temporary program folder with short timings.
struct Screen1 {
  // The test defaults go in first, then adjust, then SaveEnvironment. A test's changes therefore
  // reach the file the screen loads, and they win over these defaults. The stock is saved before
  // the screen is built for the same reason.
  explicit Screen1(const std::function<void(EnvironmentData&)>& adjust = {}, int tickets = 100,
                   bool realDraw = false) {
    EnvironmentData& e = t.ctx.env;
    ApplyEnvironmentFactoryValues(e, t.ctx.programFolder);
    e.ScreenWidth = 1024;
    e.ScreenHeight = 768;
    e.SpinTime1 = 2;
    e.SpinTime2 = 1;
    e.WinFlashSeconds = 1;
    e.HoldSeconds = 1;
    e.KindCount = 6;
    e.SoundFiles = {"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s4.wav", ""};
    e.KindClass = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    if (adjust) adjust(e);
    SaveEnvironment(t.ctx);
    // The factory kinds with `tickets` left, counts that agree with each other
    // (the loader treats any other stock as damaged): the last kind grows for
    // a larger stock, kinds are drawn from the last for a smaller one.
    ProbabilityData& p = t.ctx.prob;
    p = FactoryProbabilityData();
    // Worked numbers: tickets = 100 gives SetCount[5] = 71 and TotalCount = 100, so nothing is
    // marked drawn. tickets = 1 keeps the factory SetCount[5] and gives TotalCount = 79, so the
    // loop marks 78 tickets drawn, starting from kind 5 and moving down.
    if (tickets >= 29) p.SetCount[5] = tickets - 29;
    p.TotalCount = std::max(tickets, 79);
    // DrawnCount is assigned rather than added to, so each kind the loop reaches ends with at most
    // its whole SetCount drawn. The loop stops as soon as the gap between TotalCount and tickets
    // is covered.
    for (int i = 5, toDraw = p.TotalCount - tickets; i >= 0 && toDraw > 0; --i) {
      p.DrawnCount[i] = std::min(p.SetCount[i], toDraw);
      toDraw -= p.DrawnCount[i];
    }
    p.RemainingCount = tickets;
    SaveProbabilityData(t.ctx);

    // The raw player pointer is taken before ownership moves into the services, so tests can still
    // read the sound log and call finish().
    auto player = std::make_unique<RecordingSoundPlayer>();
    auto pointer = std::make_unique<FakeCursorControl>(cursor);
    sound = player.get();
    // Both branches count the call in draws, so tests can check how often the screen asked for a
    // draw whether the outcome is scripted or comes from the engine's Draw.
    auto draw = [this, realDraw] {
      if (!realDraw) return scriptedDraw();
      ++draws;
      return Draw(t.ctx);
    };
    DrawScreenServices services{draw, std::move(player), std::move(pointer), true};
    screen = std::make_unique<POMU_M1>(t.ctx, std::move(services));
    // The status table is replaced by a counter, so tests see how many times the screen tried to
    // show it without opening any window.
    screen->setStatusTableAction([this] { ++tablesShown; });
    // Timers are stepped through this driver against the fake clock in t.clock, so run(ms) moves
    // screen time forward without waiting in real time.
    driver = std::make_unique<TimerDriver>(*screen, t.clock);
  }

  // An empty queue draws the default result, kind 0 with decoys 1 and 2. A failing result returns
  // false and leaves the stock as it was. The stockGone case saves a fully drawn stock before
  // returning false, the same way the shared stock would look on disk.
  bool scriptedDraw() {
    const DrawResult r = results.empty() ? DrawResult{} : results.front();
    if (!results.empty()) results.pop_front();
    ++draws;
    if (r.fails) return false;
    if (r.stockGone) {
      t.ctx.prob.DrawnCount = t.ctx.prob.SetCount;
      t.ctx.prob.RemainingCount = 0;
      SaveProbabilityData(t.ctx);
      return false;
    }
    // The stock goes down and is on disk before the animation, as with the real draw.
    t.ctx.prob.RemainingCount -= 1;
    // One drawn ticket is counted against the lowest-numbered kind that still has tickets,
    // whatever r.win says. The totals on disk therefore stay consistent: drawn plus remaining
    // still equals the total.
    for (int i = 0; i < 6; ++i) {
      if (t.ctx.prob.DrawnCount[i] < t.ctx.prob.SetCount[i]) {
        ++t.ctx.prob.DrawnCount[i];
        break;
      }
    }
    SaveProbabilityData(t.ctx);
    // The result is written to the run state only after the stock is saved and only on success.
    // Failed draws leave the previous WinKind and decoys in place.
    t.ctx.run.WinKind = r.win;
    t.ctx.run.DecoyKind1 = r.decoy1;
    t.ctx.run.DecoyKind2 = r.decoy2;
    t.ctx.run.ReachState = r.reach;
    t.ctx.run.DrawFlash = r.flash;
    return true;
  }

  const DrawScreenState& state() const { return screen->cycle().state(); }
  // When no kind is shown (visibleKind is -1), the click falls back to the centre of the 1024 by
  // 768 test display, where the labels are centred.
  QPoint labelCentre() const {
    const int kind = screen->visibleKind();
    return kind >= 0 ? screen->LB[kind]->geometry().center() : QPoint(512, 384);
  }
  void leftClick(QPoint at) { QTest::mouseClick(screen.get(), Qt::LeftButton, {}, at); }
  void clickLabel() { leftClick(labelCentre()); }
  // The point (5, 5) lies in the corner, outside the centred labels, so this click lands on the
  // background.
  void clickBackground() { leftClick(QPoint(5, 5)); }
  void key(Qt::Key k) { QTest::keyClick(screen.get(), k); }

  TestProgram t;
  RecordingSoundPlayer* sound = nullptr;
  PointerRecord cursor;
  std::unique_ptr<POMU_M1> screen;
  std::unique_ptr<TimerDriver> driver;
  // Queue of outcomes consumed front first, one per scripted draw.
  std::deque<DrawResult> results;
  int draws = 0;
  int tablesShown = 0;
};

// The exact question text asked on Escape during a draw. It is compared word for word with the
// prompter's texts.
const QString kQuitQuestion = QStringLiteral("強制終了しますか？");

}  // namespace

class Screen1Test : public QObject {
  Q_OBJECT

 private slots:
  void startsAndStopsAfterOneSecond_data();
  void startsAndStopsAfterOneSecond();
  void stopByClickOffLeavesOnlyTheBackground();
  void reachEndsOnTheWinningKind_data();
  void reachEndsOnTheWinningKind();
  void neverTheSameKindTwiceInARow();
  void escapeWhenIdleAndDuringADraw();
  void noTicketsAtLoadRefusesAndSaysHowToGoOn();
  void stockThatCannotBeReadIsNeverDrawnFrom();
  void lastTicketShowsItsResultThenTheEndOfTheEvent();
  void stockEmptiedByOtherCountersEndsAsTheLastTicketDoes_data();
  void stockEmptiedByOtherCountersEndsAsTheLastTicketDoes();
  void winFlashRunsItsSecondsAtItsInterval();
  void soundsOfOneDrawInOrder_data();
  void soundsOfOneDrawInOrder();
  void startAndReachSoundsLoopResultSoundsDoNot();
  void soundOffNeverTouchesThePlayer();
  void escapeDuringWinFlashAndHoldEndsCleanly_data();
  void escapeDuringWinFlashAndHoldEndsCleanly();
  void tableOnlyOnAnIdleScreen();
  void keysAreSwallowedWhileFinishing();
  void labelsFitTheDisplay();
  void cursorHiddenClippedAndRestored();
  void cursorLooksThroughADraw();
  void realDrawsLandOnTheirResultAndUseUpTheStock();
  void drawThatCannotBeSavedIsNotShown();
  void iconFilesBecomeTheCursorAMissingOneLeavesTheCrosshair();
  void wholeDrawOnRealTimers();
};

void Screen1Test::startsAndStopsAfterOneSecond_data() {
  QTest::addColumn<bool>("byEnter");
  QTest::newRow("click on the label") << false;
  QTest::newRow("Enter") << true;
}

// One draw from start to rest. It starts by a background click or Enter, tries to stop before and
// after the one-second minimum, and checks that the result stays shown after the cycle is idle.
void Screen1Test::startsAndStopsAfterOneSecond() {
  QFETCH(bool, byEnter);
  Screen1 s;
  s.results.push_back({4, 1, 2, 0, 0});
  QVERIFY(s.screen->load());
  QCOMPARE(s.screen->visibleKind(), -1);  // nothing shows before the first draw

  if (byEnter)
    s.key(Qt::Key_Return);
  else
    s.clickBackground();
  QCOMPARE(s.draws, 1);
  // A Spinning value of -1 means the draw was made and the spin began on the same input.
  QCOMPARE(s.state().Spinning, qint16(-1));

  auto stop = [&] { byEnter ? s.key(Qt::Key_Return) : s.clickLabel(); };
  s.driver->run(900);
  stop();  // SpinElapsed is still below 1 s
  QCOMPARE(s.state().StopRequested, qint16(0));
  // 900 plus 300 ms puts SpinElapsed past the one-second mark, so the next stop input is accepted
  // and the cycle moves to finishing.
  s.driver->run(300);
  QVERIFY(s.state().SpinElapsed > 1.0);
  stop();
  QCOMPARE(s.state().StopRequested, qint16(-1));
  QCOMPARE(s.state().Finishing, qint16(-1));

  // The phase ends at the very next spin tick, long before SpinTime1.
  s.driver->run(s.screen->TMR_SLT1.interval());
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::Hold);
  QCOMPARE(s.screen->visibleKind(), 4);
  // With the flash field at 0 and HoldSeconds 1, three seconds is enough to reach idle. The
  // visible kind must still be 4 afterwards and no second draw may have started.
  s.driver->runUntilIdle(3000);
  QVERIFY(s.screen->cycle().idle());
  QCOMPARE(s.screen->visibleKind(), 4);
  QCOMPARE(s.draws, 1);
}

// With StopByClick at 0, neither a label click nor Enter stops the spin, and only a background
// click does. SpinTime1 is 10 s so the spin cannot end on its own during the 1.5 s run.
void Screen1Test::stopByClickOffLeavesOnlyTheBackground() {
  Screen1 s([](EnvironmentData& e) {
    e.StopByClick = 0;
    e.SpinTime1 = 10;
  });
  QVERIFY(s.screen->load());
  s.clickBackground();
  s.driver->run(1500);
  s.clickLabel();
  s.key(Qt::Key_Return);
  QCOMPARE(s.state().StopRequested, qint16(0));
  s.clickBackground();
  QCOMPARE(s.state().StopRequested, qint16(-1));
  s.driver->run(s.screen->TMR_SLT1.interval());
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::Hold);
}

void Screen1Test::reachEndsOnTheWinningKind_data() {
  QTest::addColumn<int>("reach");
  QTest::addColumn<QList<int>>("cycle");
  // For reach 1 the steps alternate between the winner and decoy1. For reach 2 they cycle through
  // winner, decoy1 and decoy2. The scripted result below uses 3, 5 and 1, so these lists are that
  // order.
  QTest::newRow("two-way") << 1 << QList<int>{3, 5};
  QTest::newRow("three-way") << 2 << QList<int>{3, 5, 1};
}

void Screen1Test::reachEndsOnTheWinningKind() {
  QFETCH(int, reach);
  QFETCH(QList<int>, cycle);
  // SpinTime2 of 2 s gives the reach phase enough ticks for the size check below.
  Screen1 s([](EnvironmentData& e) { e.SpinTime2 = 2; });
  s.results.push_back({3, 5, 1, static_cast<qint16>(reach), 0});
  QVERIFY(s.screen->load());
  s.clickBackground();
  QList<int> shown;
  // Records the kind shown on each tick the driver reports for timer 1, the reach steps, until the
  // cycle is idle.
  s.driver->runUntilIdle(8000, [&](int timer) {
    if (timer == 1) shown << s.screen->visibleKind();
  });
  QVERIFY(s.screen->cycle().idle());
  QVERIFY(shown.size() > 6);
  QCOMPARE(shown.last(), 3);
  // After the first reach step the kinds follow the cycle from the winner.
  const int start = shown.indexOf(3);
  // The first recorded reach tick may still show the kind left by the spin, so the cycle may begin
  // at index 0 or 1.
  QVERIFY(start >= 0 && start <= 1);
  // The last step always lands on the winner.
  for (int i = start; i < shown.size() - 1; ++i)
    QCOMPARE(shown[i], cycle[(i - start) % cycle.size()]);
}

void Screen1Test::neverTheSameKindTwiceInARow() {
  // SpinTime1 20 s keeps the spin running for the whole 19 s sample, so every tick recorded comes
  // from the spin and not from a later phase.
  Screen1 s([](EnvironmentData& e) {
    e.KindCount = 3;
    e.SpinTime1 = 20;
  });
  // Three kinds hold the 100 tickets: no tickets in kinds the screen does not show.
  ProbabilityData& p = s.t.ctx.prob;
  // Kinds 3 to 11 are emptied and kind 2 takes whatever keeps the stock at 100, so the stock stays
  // self-consistent for the loader after RecomputeProbabilities.
  for (int i = 3; i < 12; ++i) p.SetCount[i] = p.DrawnCount[i] = 0;
  p.SetCount[2] = 100 - p.SetCount[0] - p.SetCount[1];
  RecomputeProbabilities(p, 3, 0);
  QVERIFY(SaveProbabilityData(s.t.ctx));
  QVERIFY(s.screen->load());
  s.clickBackground();
  QList<int> shown;
  // Samples the kind shown on each tick of timer 0. More than 150 samples in 19 s makes the
  // no-repeat rule meaningful.
  s.driver->run(19000, [&](int timer) {
    if (timer == 0) shown << s.screen->visibleKind();
  });
  QVERIFY(shown.size() > 150);
  for (int i = 1; i < shown.size(); ++i) {
    QVERIFY(shown[i] >= 0 && shown[i] < 3);
    QVERIFY2(shown[i] != shown[i - 1], qPrintable(QString("tick %1").arg(i)));
  }
}

// First part: on an idle screen Escape closes at once and asks nothing.
void Screen1Test::escapeWhenIdleAndDuringADraw() {
  {
    Screen1 s;
    QVERIFY(s.screen->load());
    s.screen->show();
    s.key(Qt::Key_Escape);
    QVERIFY(!s.screen->isVisible());
    QVERIFY(s.t.prompter.calls.isEmpty());
  }
  Screen1 s;
  QVERIFY(s.screen->load());
  s.screen->show();
  s.clickBackground();
  s.driver->run(500);
  // The first answer, No, is used by the first Escape and lets the draw continue. The second, Yes,
  // is used by the later Escape that closes the window.
  s.t.prompter.yesNoAnswers = {false, true};
  // While the operator answers, the audience sees a plain frame, not a
  // frozen spin that could be taken for a result.
  QString coverShown;
  // The hook runs while the question is open, and it records the cover's title only if the cover
  // is shown over the whole window.
  s.t.prompter.whileAsked = [&](const ScriptedPrompter::Call&) {
    const ScreenCover* cover = s.screen->cover();
    if (cover && !cover->isHidden() && cover->geometry() == s.screen->rect())
      coverShown = cover->title();
  };
  s.key(Qt::Key_Escape);
  QCOMPARE(s.t.prompter.texts(), QStringList{kQuitQuestion});
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Error);
  QCOMPARE(coverShown, QStringLiteral("しばらくお待ちください"));
  QVERIFY(s.screen->cover()->isHidden());
  QVERIFY(s.screen->isVisible());
  s.driver->run(500);  // No lets the animation go on
  QCOMPARE(s.state().Spinning, qint16(-1));
  s.key(Qt::Key_Escape);
  QVERIFY(!s.screen->isVisible());
  // After a confirmed quit all six screen timers must be stopped.
  for (int i = 0; i < 6; ++i) QVERIFY(!s.screen->timerRunning(i));
  // The draw already made stays counted.
  QCOMPARE(ReadProbabilityFile(s.t.path(kProbabilityFileName), s.t.ctx.prob), true);
  QCOMPARE(s.t.ctx.prob.RemainingCount, 99);
}

void Screen1Test::noTicketsAtLoadRefusesAndSaysHowToGoOn() {
  // A stock of zero tickets makes load fail with one warning, and the program is not asked to end.
  Screen1 s({}, 0);
  QVERIFY(!s.screen->load());
  // The way on is named, and the program stays for the operator to take it.
  QCOMPARE(s.t.prompter.texts(), QStringList{NoTicketsAtLoadMessage()});
  // The message must contain these two fixed phrases, which point the operator to the settings
  // they need.
  QVERIFY(NoTicketsAtLoadMessage().contains(QStringLiteral("本数設定")));
  QVERIFY(NoTicketsAtLoadMessage().contains(QStringLiteral("「クリア」")));
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Warning);
  QVERIFY(!s.t.prompter.endRequested);
}

// A folder in the stock's place: one message with the cause and the folder,
// and no screen (before, three boxes per click and the screen opened on the
// factory stock); a stock that becomes unreadable while the screen is open
// is not drawn from either.
void Screen1Test::stockThatCannotBeReadIsNeverDrawnFrom() {
  {
    // The stock file is replaced by a folder of the same name before load, so reading it fails as
    // a non-regular file. Load must refuse and name the program folder in native separators.
    Screen1 s;
    QVERIFY(QFile::remove(s.t.path(kProbabilityFileName)));
    QVERIFY(QDir(s.t.folder.path()).mkdir(kProbabilityFileName));
    QVERIFY(!s.screen->load());
    const QStringList texts = s.t.prompter.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(QStringLiteral("通常のファイルではないもの")) &&
                 texts[0].contains(QDir::toNativeSeparators(s.t.folder.path())),
             qPrintable(texts[0]));
    QVERIFY(!s.t.prompter.endRequested);
  }
  // Second part: the stock is broken after a good load. A start must then ask no draw, show
  // exactly one message and leave the cycle idle.
  Screen1 s;
  QVERIFY(s.screen->load());
  QVERIFY(QFile::remove(s.t.path(kProbabilityFileName)));
  QVERIFY(QDir(s.t.folder.path()).mkdir(kProbabilityFileName));
  s.clickBackground();
  QCOMPARE(s.draws, 0);
  QCOMPARE(s.t.prompter.texts().size(), 1);
  QVERIFY(s.screen->cycle().idle());
}

void Screen1Test::lastTicketShowsItsResultThenTheEndOfTheEvent() {
  // One ticket left means the constructor marked 78 of 79 drawn. The scripted draw then takes the
  // last one, so every kind ends fully drawn.
  Screen1 s({}, 1);
  s.results.push_back({2, 0, 1, 0, 0});
  QVERIFY(s.screen->load());
  s.clickBackground();
  // The last result stands whole through its hold: nothing covers it.
  bool coveredEarly = false;
  // Watches every tick until idle, and notes any shown cover outside the EventEnd phase.
  s.driver->runUntilIdle(8000, [&](int) {
    if (s.screen->cycle().phase() != CyclePhase::EventEnd && s.screen->cover() &&
        !s.screen->cover()->isHidden())
      coveredEarly = true;
  });
  QVERIFY(!coveredEarly);
  QCOMPARE(s.screen->visibleKind(), 2);
  // Then the end of the event, with the final count of every kind, and no
  // message on the audience's screen.
  QVERIFY(s.t.prompter.calls.isEmpty());
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::EventEnd);
  const ScreenCover* cover = s.screen->cover();
  QVERIFY(cover && !cover->isHidden());
  QCOMPARE(cover->geometry(), s.screen->rect());
  QCOMPARE(cover->title(), QStringLiteral("本日の抽選は終了しました"));
  // Seven rows: one per shown kind, then the total row. Remaining is 0 on each because the stock
  // is empty.
  QCOMPARE(cover->rows().size(), size_t(7));
  for (int i = 0; i < 6; ++i) {
    const ScreenCover::Row& row = cover->rows()[size_t(i)];
    QCOMPARE(row.name, s.t.ctx.env.KindName[i]);
    QCOMPARE(row.set, qint64(s.t.ctx.prob.SetCount[i]));
    QCOMPARE(row.drawn, qint64(s.t.ctx.prob.DrawnCount[i]));
    QCOMPARE(row.remaining, 0);
  }
  QCOMPARE(cover->rows().back().name, QStringLiteral("合計"));
  QCOMPARE(cover->rows().back().set, qint64(s.t.ctx.prob.TotalCount));
  // The total drawn equals TotalCount (79 here) because the constructor drew 78 and the scripted
  // draw took the last.
  QCOMPARE(cover->rows().back().drawn, qint64(s.t.ctx.prob.TotalCount));
  QCOMPARE(cover->rows().back().remaining, 0);
  // A participant's click or Space starts nothing and closes nothing.
  s.clickBackground();
  s.key(Qt::Key_Space);
  QCOMPARE(s.draws, 1);
  QVERIFY(s.t.prompter.calls.isEmpty());
  QVERIFY(!cover->isHidden());
  // The operator closes it: the screen goes, then the message, then the end.
  bool screenGoneWhenTold = false;
  // Records, at the moment the message is asked, whether the window is already hidden.
  s.t.prompter.whileAsked = [&](const ScriptedPrompter::Call&) {
    screenGoneWhenTold = !s.screen->isVisible();
  };
  s.key(Qt::Key_Escape);
  QCOMPARE(s.t.prompter.texts(), QStringList{NoTicketsAtStartMessage()});
  QCOMPARE(s.t.prompter.texts()[0],
           QStringLiteral("残り本数がなくなりました。\nソフトを終了します。"));
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Warning);
  QVERIFY(screenGoneWhenTold);
  QVERIFY(s.t.prompter.endRequested);
  QVERIFY(!s.screen->isVisible());
}

void Screen1Test::stockEmptiedByOtherCountersEndsAsTheLastTicketDoes_data() {
  QTest::addColumn<int>("closingKey");
  QTest::newRow("Esc") << int(Qt::Key_Escape);
  QTest::newRow("Enter") << int(Qt::Key_Return);
}

// The draw itself finds the stock empty, emptied elsewhere. The screen must go straight to the
// ended state with its cover, and show no message and play no sound.
void Screen1Test::stockEmptiedByOtherCountersEndsAsTheLastTicketDoes() {
  QFETCH(int, closingKey);
  Screen1 s;
  DrawResult gone;
  gone.stockGone = true;
  s.results.push_back(gone);
  QVERIFY(s.screen->load());
  s.clickBackground();
  QCOMPARE(s.draws, 1);
  QVERIFY(s.t.prompter.calls.isEmpty());
  QVERIFY(s.screen->cycle().ended());
  QVERIFY(s.screen->cover() && !s.screen->cover()->isHidden());
  QVERIFY(s.sound->log.isEmpty());
  // Nothing else starts once the stock is gone.
  s.clickBackground();
  QCOMPARE(s.draws, 1);
  // Escape and Enter each close the ended screen the same way: one end message and a request to
  // end the program.
  s.key(static_cast<Qt::Key>(closingKey));
  QCOMPARE(s.t.prompter.texts(), QStringList{NoTicketsAtStartMessage()});
  QVERIFY(s.t.prompter.endRequested);
  // Told once, however it is closed again.
  const auto told = s.t.prompter.calls.size();
  // A later close must not repeat the message, so the count of prompter calls stays as it was.
  s.screen->close();
  QCOMPARE(s.t.prompter.calls.size(), told);
}

void Screen1Test::winFlashRunsItsSecondsAtItsInterval() {
  // The interval setting is in tens of milliseconds, as the 50 ms check shows. Three seconds at 50
  // ms is 60 flash ticks, and the range allows one tick of slack each way.
  Screen1 s([](EnvironmentData& e) {
    e.WinFlashSeconds = 3;
    e.Screen1WinFlashInterval = 5;
  });
  s.results.push_back({1, 0, 2, 0, -1});
  QVERIFY(s.screen->load());
  QCOMPARE(s.screen->TMR_BK3.interval(), 50);
  s.clickBackground();
  QList<quint32> ticks;
  QSet<QRgb> backgrounds;
  // Only ticks of timer 4, the flash timer here, are recorded. Colours are sampled only while the
  // phase is WinFlash.
  s.driver->runUntilIdle(10000, [&](int timer) {
    if (timer != 4) return;
    ticks << s.t.clock.millis;
    if (s.screen->cycle().phase() != CyclePhase::WinFlash) return;  // the last tick restores
    backgrounds << s.screen->palette().color(QPalette::Window).rgb();
  });
  QVERIFY(ticks.size() >= 59 && ticks.size() <= 61);
  // Even spacing: the first and last ticks are exactly (count - 1) × 50 ms apart, so no tick is
  // late or doubled.
  QCOMPARE(ticks.last() - ticks.first(), quint32((ticks.size() - 1) * 50));
  QCOMPARE(backgrounds.size(), 3);  // the three win-flash colours in turn
  // The three colours seen must be entries 6 to 8 of the flash colour table.
  for (int c = 6; c < 9; ++c)
    QVERIFY(backgrounds.contains(StoredColour(s.t.ctx.env.Screen1FlashBack[c]).rgb()));
  // After the flash, the window background and the winning label's text colour are back to the
  // normal screen colours.
  QCOMPARE(s.screen->palette().color(QPalette::Window), StoredColour(s.t.ctx.env.Screen1BackColor));
  QCOMPARE(s.screen->LB[1]->palette().color(QPalette::WindowText),
           StoredColour(s.t.ctx.env.Screen1ForeColor));
}

void Screen1Test::soundsOfOneDrawInOrder_data() {
  QTest::addColumn<int>("win");
  QTest::addColumn<int>("reach");
  QTest::addColumn<QStringList>("expected");
  // Every draw opens and plays the start file s0.wav first. Per these rows, a class 0 win switches
  // to s1.wav and a class 2 win to s3.wav, with s4.wav as the reach sound before it. Each switch
  // closes the previous file.
  const QStringList start{"open s0.wav", "play"};
  QTest::newRow("grand hit, no reach")
      << 0 << 0 << start + QStringList{"close", "open s1.wav", "play"};
  QTest::newRow("miss after a reach")
      << 4 << 1
      << start + QStringList{"close", "open s4.wav", "play", "close", "open s3.wav", "play"};
  // Kind 5 is set to class 99, and that class has no result file, so the start sound is only
  // closed.
  QTest::newRow("class 99 has no result sound") << 5 << 0 << start + QStringList{"close"};
}

void Screen1Test::soundsOfOneDrawInOrder() {
  QFETCH(int, win);
  QFETCH(int, reach);
  QFETCH(QStringList, expected);
  // The flash is on in each row, but the expected logs show no extra sound for it.
  Screen1 s([](EnvironmentData& e) { e.KindClass[5] = 99; });
  s.results.push_back({static_cast<qint16>(win), 1, 2, static_cast<qint16>(reach), -1});
  QVERIFY(s.screen->load());
  s.clickBackground();
  s.driver->runUntilIdle(10000);
  QCOMPARE(s.sound->log, expected);
}

void Screen1Test::startAndReachSoundsLoopResultSoundsDoNot() {
  Screen1 s(
      [](EnvironmentData& e) { e.SoundFiles[2] = "s0.wav"; });  // the hit sound is the start file
  s.results = {{0, 1, 2, 1, 0}, {1, 0, 2, 0, 0}};
  QVERIFY(s.screen->load());
  s.clickBackground();
  s.sound->log.clear();
  // finish() acts as the player reaching the end of the file. While the start sound is current,
  // the screen plays it again.
  s.sound->finish();
  QCOMPARE(s.sound->log, QStringList{"play"});  // start sound again
  // 2100 ms passes SpinTime1 of 2 s. Because the first result has a reach, the reach file s4.wav
  // is then current.
  s.driver->run(2100);
  QCOMPARE(s.sound->fileName(), QString("s4.wav"));
  s.sound->log.clear();
  s.sound->finish();
  QCOMPARE(s.sound->log, QStringList{"play"});  // reach sound again
  s.driver->runUntilIdle(5000);
  QCOMPARE(s.sound->fileName(), QString("s1.wav"));
  s.sound->log.clear();
  s.sound->finish();
  // After the class 0 result, finish() brings no new play.
  QVERIFY(s.sound->log.isEmpty());  // the grand-hit sound plays once

  // The second scripted result is kind 1, class 1, whose result file is now s0.wav.
  s.clickBackground();
  s.driver->runUntilIdle(8000);
  QCOMPARE(s.sound->fileName(), QString("s0.wav"));  // hit result named like the start sound
  s.sound->log.clear();
  s.sound->finish();
  QCOMPARE(s.sound->log, QStringList{"play"});
}

void Screen1Test::soundOffNeverTouchesThePlayer() {
  // With sound off, even a finish() call and a whole draw with reach and flash leave the player's
  // log empty.
  Screen1 s([](EnvironmentData& e) { e.SoundEnabled = 0; });
  s.results.push_back({0, 1, 2, 1, -1});
  QVERIFY(s.screen->load());
  s.clickBackground();
  s.sound->finish();
  s.driver->runUntilIdle(10000);
  QVERIFY(s.screen->cycle().idle());
  QVERIFY(s.sound->log.isEmpty());
}

void Screen1Test::escapeDuringWinFlashAndHoldEndsCleanly_data() {
  QTest::addColumn<int>("phase");
  QTest::newRow("win flash") << int(CyclePhase::WinFlash);
  QTest::newRow("hold") << int(CyclePhase::Hold);
}

void Screen1Test::escapeDuringWinFlashAndHoldEndsCleanly() {
  QFETCH(int, phase);
  // HoldSeconds 5 keeps the hold long enough to be caught by stepping.
  Screen1 s([](EnvironmentData& e) { e.HoldSeconds = 5; });
  s.results.push_back({0, 1, 2, 1, -1});  // after a reach Spinning is already 0
  QVERIFY(s.screen->load());
  // The window deletes itself on close, which lets the test check that an Escape in these phases
  // tears it down completely.
  s.screen->setAttribute(Qt::WA_DeleteOnClose);
  s.screen->show();
  s.clickBackground();
  // Steps 10 ms at a time, up to ten seconds, until the wanted phase is reached.
  for (int i = 0; i < 1000 && int(s.screen->cycle().phase()) != phase; ++i) s.driver->run(10);
  QCOMPARE(int(s.screen->cycle().phase()), phase);
  QPointer<POMU_M1> alive(s.screen.get());
  s.key(Qt::Key_Escape);
  // Once the result is final, Escape closes without the quit question.
  QVERIFY(s.t.prompter.calls.isEmpty());  // no question once the result is final
  for (int i = 0; i < 6; ++i) QVERIFY(!s.screen->timerRunning(i));
  QVERIFY(s.sound->log.endsWith("close"));
  // The window goes once control is back in the event loop, with nothing of
  // it left on the stack.
  s.screen.release();
  QTRY_VERIFY(alive.isNull());
}

void Screen1Test::tableOnlyOnAnIdleScreen() {
  // With -1, both the right click and Space show the table (2 showings). With 0, only Space does
  // (1). Once a draw has started, neither input adds a showing.
  for (qint16 rightClick : {qint16(-1), qint16(0)}) {
    Screen1 s([&](EnvironmentData& e) { e.RightClickShowsTable = rightClick; });
    QVERIFY(s.screen->load());
    QTest::mouseClick(s.screen.get(), Qt::RightButton, {}, QPoint(5, 5));
    s.key(Qt::Key_Space);
    QCOMPARE(s.tablesShown, rightClick == -1 ? 2 : 1);
    s.clickBackground();
    QTest::mouseClick(s.screen.get(), Qt::RightButton, {}, QPoint(5, 5));
    s.key(Qt::Key_Space);
    QCOMPARE(s.tablesShown, rightClick == -1 ? 2 : 1);
  }
}

void Screen1Test::keysAreSwallowedWhileFinishing() {
  // HoldSeconds 3 and no flash: after 2200 ms the spin's 2 s are over and the cycle is in Hold.
  // Enter, Space and a click there start nothing and show no table.
  Screen1 s([](EnvironmentData& e) { e.HoldSeconds = 3; });
  s.results = {{0, 1, 2, 0, 0}, {1, 0, 2, 0, 0}};
  QVERIFY(s.screen->load());
  s.key(Qt::Key_Return);
  s.driver->run(2200);
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::Hold);
  s.key(Qt::Key_Return);
  s.key(Qt::Key_Space);
  s.clickBackground();
  QCOMPARE(s.draws, 1);
  QCOMPARE(s.tablesShown, 0);
  s.driver->runUntilIdle(5000);
  // Once idle, the same Enter starts the second scripted draw.
  s.key(Qt::Key_Return);
  QCOMPARE(s.draws, 2);
}

void Screen1Test::labelsFitTheDisplay() {
  // A one-character name, a long name and an empty one. The empty name gets size 0, and the single
  // character grows larger than the long name.
  Screen1 s([](EnvironmentData& e) {
    e.KindName[0] = QStringLiteral("大");
    e.KindName[1] = QStringLiteral("特賞ハワイ旅行");
    e.KindName[2] = QString();
  });
  QVERIFY(s.screen->load());
  const auto sizes = s.screen->fittedSizes();
  QVERIFY(sizes[0] > 30 && sizes[1] > 30);
  QCOMPARE(sizes[2], 0);
  QVERIFY(sizes[0] > sizes[1]);  // one character grows until it fills the height
  for (int i : {0, 1}) {
    const QRect r = s.screen->LB[i]->geometry();
    QVERIFY2(r.height() < 768 && r.width() < 1024, qPrintable(QString::number(i)));
    // Both labels stay inside the 1024 by 768 display and are centred on (512, 384) within one
    // pixel.
    QVERIFY(qAbs(r.center().x() - 512) <= 1 && qAbs(r.center().y() - 384) <= 1);
  }
  // Ten points more would reach the limit.
  QFont bigger = s.screen->LB[0]->font();
  bigger.setPointSize(sizes[0] + 10);
  QVERIFY(QFontMetrics(bigger).height() >= 768);
  // The hint label sits inside the window toward its lower right corner.
  const QRect hint = s.screen->Label2->geometry();
  QVERIFY(s.screen->rect().contains(hint));
  QVERIFY(hint.right() > 900 && hint.bottom() > 700);
}

void Screen1Test::cursorHiddenClippedAndRestored() {
  // CursorVisible 0 hides the pointer once at load. CursorClip -1 limits it to a band near the
  // bottom of the display, applied when the window is activated.
  Screen1 s([](EnvironmentData& e) {
    e.CursorVisible = 0;
    e.CursorClip = -1;
  });
  QVERIFY(s.screen->load());
  QCOMPARE(s.cursor.hides, 1);
  const QRect band = s.screen->cursorBand();
  QCOMPARE(band, QRect(43, 670, 939, 77));
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(s.screen.get(), &activate);
  QCOMPARE(s.cursor.clip, band);
  // Closing shows the pointer once and sets the clip to (0, 0, 100, 100). Deleting the window
  // afterwards must not show it a second time.
  s.screen->close();
  QCOMPARE(s.cursor.shows, 1);
  QCOMPARE(s.cursor.clip, QRect(0, 0, 100, 100));
  s.screen.reset();
  QCOMPARE(s.cursor.shows, 1);  // closing and deleting show it once
}

void Screen1Test::cursorLooksThroughADraw() {
  // Cursor looks through one draw with reach: Go while idle, Crosshair while the stop is not yet
  // allowed, Stop after one second, NoDrop during the reach, then Go again.
  Screen1 s;
  s.results.push_back({0, 1, 2, 1, 0});
  QVERIFY(s.screen->load());
  QCOMPARE(s.screen->cursorLook(), CursorLook::Go);
  s.clickBackground();
  QCOMPARE(s.screen->cursorLook(), CursorLook::Crosshair);
  s.driver->run(1100);
  QCOMPARE(s.screen->cursorLook(), CursorLook::Stop);
  s.driver->run(1100);
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::Reach);
  QCOMPARE(s.screen->cursorLook(), CursorLook::NoDrop);
  s.driver->runUntilIdle(5000);
  QCOMPARE(s.screen->cursorLook(), CursorLook::Go);
}

// The real draw with its log blocked by a folder of that name: the draw is
// not on disk, so nothing spins, nothing sounds, the stock stays and the
// screen waits for the next start, which draws once the log can be written.
void Screen1Test::drawThatCannotBeSavedIsNotShown() {
  // A real engine draw with logging on. A folder under the log's name makes the log unwritable.
  Screen1 s([](EnvironmentData& e) { e.LogOn = -1; }, 100, true);
  QVERIFY(QDir(s.t.folder.path()).mkdir(kLogFileName));
  QVERIFY(s.screen->load());
  // The stock bytes are kept, to prove the failed draw left the file exactly as it was.
  const QByteArray stock = s.t.readFile(kProbabilityFileName);
  const CursorLook idleLook = s.screen->cursorLook();

  s.clickBackground();
  QCOMPARE(s.draws, 1);
  QVERIFY(s.screen->cycle().idle());
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::Idle);
  for (int i = 0; i < 6; ++i) QVERIFY(!s.screen->timerRunning(i));
  QVERIFY(s.sound->log.isEmpty());
  QCOMPARE(s.screen->cursorLook(), idleLook);
  QCOMPARE(s.screen->visibleKind(), -1);
  QCOMPARE(s.t.readFile(kProbabilityFileName), stock);
  // A single Error message. It starts with the fixed log-error text, then the native folder path,
  // then a line break.
  QCOMPARE(s.t.prompter.calls.size(), 1);
  QVERIFY(s.t.prompter.calls[0].text.startsWith(QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！\n") +
                                                QDir::toNativeSeparators(s.t.folder.path()) +
                                                u'\n'));
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Error);
  QVERIFY(!s.screen->cycle().ended());

  // With the folder removed, the next start draws and spins. The log's first six bytes are "1"
  // padded with spaces.
  QVERIFY(QDir(s.t.folder.path()).rmdir(kLogFileName));
  s.clickBackground();
  QCOMPARE(s.draws, 2);
  QCOMPARE(s.state().Spinning, qint16(-1));
  QVERIFY(s.screen->timerRunning(0));
  QCOMPARE(s.t.readFile(kLogFileName).left(6), QByteArray("1     "));
  s.driver->runUntilIdle(20000);
  QCOMPARE(s.screen->visibleKind(), int(s.t.ctx.run.WinKind));
}

void Screen1Test::realDrawsLandOnTheirResultAndUseUpTheStock() {
  // The constructor's stock is replaced below by ten tickets. SpinTime1 1 and HoldSeconds 0 keep
  // each of the ten draws short.
  Screen1 s(
      [](EnvironmentData& e) {
        e.SpinTime1 = 1;
        e.HoldSeconds = 0;
      },
      0, true);
  // A small stock of the factory kinds: 3 + 2 + 1 + 1 + 1 + 2 tickets.
  ProbabilityData& p = s.t.ctx.prob;
  const std::array<qint32, 6> counts{3, 2, 1, 1, 1, 2};
  for (int i = 0; i < 12; ++i) {
    p.SetCount[i] = i < 6 ? counts[i] : 0;
    p.DrawnCount[i] = 0;
  }
  p.TotalCount = 10;
  p.ManualProbOn = 0;
  // Recomputing from the six set counts gives 10 remaining, as checked, and the stock is saved
  // before load reads it.
  RecomputeProbabilities(p, 6, 0);
  QCOMPARE(p.RemainingCount, 10);
  QVERIFY(SaveProbabilityData(s.t.ctx));
  QVERIFY(s.screen->load());

  std::array<int, 6> shownResults{};
  for (int draw = 1; draw <= 10; ++draw) {
    s.clickBackground();
    QCOMPARE(s.draws, draw);
    QList<int> reachShown;
    // Records the reach steps of each draw so the last one can be compared with the engine's
    // winner.
    s.driver->runUntilIdle(20000, [&](int timer) {
      if (timer == 1) reachShown << s.screen->visibleKind();
    });
    QVERIFY(s.screen->cycle().idle());
    const int win = s.t.ctx.run.WinKind;
    QCOMPARE(s.screen->visibleKind(), win);
    if (!reachShown.isEmpty()) QCOMPARE(reachShown.last(), win);
    ++shownResults[win];
  }
  // Every ticket was drawn once, as the screen showed them.
  for (int i = 0; i < 6; ++i) QCOMPARE(shownResults[i], counts[i]);
  QVERIFY(ReadProbabilityFile(s.t.path(kProbabilityFileName), p));
  QCOMPARE(p.RemainingCount, 0);
  QVERIFY(s.t.prompter.texts().isEmpty());
  QCOMPARE(s.screen->cycle().phase(), CyclePhase::EventEnd);
  // Enter on the ended screen draws nothing more and gives the end message.
  s.key(Qt::Key_Return);
  QCOMPARE(s.draws, 10);
  QCOMPARE(s.t.prompter.texts(),
           QStringList{QStringLiteral("残り本数がなくなりました。\nソフトを終了します。")});
  QVERIFY(s.t.prompter.endRequested);
}

void Screen1Test::iconFilesBecomeTheCursorAMissingOneLeavesTheCrosshair() {
  Screen1 s;
  s.results.push_back({0, 1, 2, 0, 0});
  // Only go.ico is copied into the program folder. The Go look becomes a bitmap cursor, while the
  // Stop look has no file and keeps the crosshair.
  const QString assets = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../assets/");
  QVERIFY(QFile::copy(assets + "go.ico", s.t.path("go.ico")));
  QVERIFY(s.screen->load());
  QCOMPARE(s.screen->cursor().shape(), Qt::BitmapCursor);
  s.clickBackground();
  QCOMPARE(s.screen->cursor().shape(), Qt::CrossCursor);
  s.driver->run(1100);
  QCOMPARE(s.screen->cursorLook(), CursorLook::Stop);
  QCOMPARE(s.screen->cursor().shape(), Qt::CrossCursor);  // no stop.ico in the folder
  s.driver->runUntilIdle(5000);
  QCOMPARE(s.screen->cursor().shape(), Qt::BitmapCursor);
}

void Screen1Test::wholeDrawOnRealTimers() {
  // The window's own timers and clock wiring, with the shortest settings:
  // every phase passes on its first tick.
  Screen1 s([](EnvironmentData& e) {
    e.SpinTime1 = 0;
    e.SpinTime2 = 0;
    e.WinFlashSeconds = 0;
    e.HoldSeconds = 0;
  });
  // This test uses a real clock and Qt's own timers instead of the driver. It gets a fresh context
  // that shares the folder, prompter and random source, with the same screen size and stock.
  SystemClock clock;
  ProgramContext ctx(s.t.ctx.programFolder, s.t.prompter, clock, s.t.random);
  ctx.hooks.screenSize = s.t.ctx.hooks.screenSize;
  ctx.prob = s.t.ctx.prob;
  auto player = std::make_unique<RecordingSoundPlayer>();
  RecordingSoundPlayer* sound = player.get();
  int draws = 0;
  PointerRecord pointer;
  // A fixed result: kind 2, class 1, with reach and flash, and no stock written.
  auto draw = [&] {
    ++draws;
    ctx.run.WinKind = 2;
    ctx.run.DecoyKind1 = 4;
    ctx.run.ReachState = 1;
    ctx.run.DrawFlash = -1;
    return true;
  };
  POMU_M1 screen(ctx, DrawScreenServices{draw, std::move(player),
                                         std::make_unique<FakeCursorControl>(pointer)});
  QVERIFY(screen.load());
  screen.show();
  QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(draws, 1);
  // With every time setting at 0, the whole cycle must reach idle within five real seconds.
  QTRY_VERIFY_WITH_TIMEOUT(screen.cycle().idle(), 5000);
  QCOMPARE(screen.visibleKind(), 2);
  QCOMPARE(sound->log.last(), QStringLiteral("play"));
  // Kind 2 is class 1, so the result file is s2.wav and it is the last thing played.
  QCOMPARE(sound->fileName(), QStringLiteral("s2.wav"));
  // Once idle, none of the cycle's timers may still be active.
  for (QTimer* timer : screen.cycleTimers()) QVERIFY(!timer->isActive());
}

QTEST_MAIN(Screen1Test)
#include "pomu_m1_test.moc"
