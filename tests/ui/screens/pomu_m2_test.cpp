// Drawing screen 2 driven as a participant would: clicks on the boxes and
// keys on the real window, the draw scripted, the timers stepped.
#include "screens/pomu_m2_box_grid.h"
#include "ui/screens/screen_fixture.h"

#include <QLabel>

#include <set>

namespace {

using Screen2 = ScreenFixture<POMU_M2>;

// The state of every box in use, e.g. "001200".
QString States(const POMU_M2& screen, int kinds = 6) {
  QString states;
  for (int i = 0; i < kinds; ++i) states += QString::number(screen.boxState(i));
  return states;
}

QColor BoxColour(const POMU_M2& screen, int box) {
  return screen.PIC1[box]->palette().color(QPalette::Window);
}

}  // namespace

class Screen2Test : public QObject {
  Q_OBJECT

 private slots:
  void boxStylesThroughADrawWithAReach();
  void stoppedStyleLastsUntilTheNextDrawMoves();
  void clicksOnBoxesStartAndStopByClickRules();
  void namesFitTheirBoxesAndKeepTheirSize();
  void boxCountThatDoesNotFitTheKinds();
  void menuOpensItModallyUntilEsc();
};

void Screen2Test::boxStylesThroughADrawWithAReach() {
  Screen2 s([](EnvironmentData& e) { e.SpinTime2 = 2; });
  s.results.push_back({3, 5, 1, 1, -1});
  QVERIFY(s.screen->load());
  QCOMPARE(States(*s.screen), QString("000000"));
  QVERIFY(!s.screen->PIC1[6]->isVisible() && s.screen->PIC1[6]->isHidden());
  s.click(s.boxCentre(2));
  QCOMPARE(s.draws, 1);

  QStringList spin, reach;
  QSet<QRgb> flashColours;
  QString atReachStart;
  s.driver->runUntilIdle(10000, [&](int timer) {
    const QString states = States(*s.screen);
    if (timer == 0 && s.phase() == CyclePhase::Spin) spin << states;
    if (timer == 0 && s.phase() == CyclePhase::Reach) atReachStart = states;
    if (timer == 1) reach << states;
    if (timer == 4 && s.phase() == CyclePhase::WinFlash) {
      flashColours << BoxColour(*s.screen, 3).rgb();
      // Only the result box flashes; the window keeps its colour.
      QCOMPARE(s.screen->palette().color(QPalette::Window),
               StoredColour(s.t.ctx.env.Screen1BackColor));
    }
    // The hold shows the result box selected.
    if (s.phase() == CyclePhase::Hold) QCOMPARE(States(*s.screen), QString("000100"));
    // Spinning lasts through the flash and the hold.
    if (s.phase() != CyclePhase::Idle) QCOMPARE(s.state().Spinning, qint16(-1));
  });
  QVERIFY(s.screen->cycle().idle());
  // Exactly one box selected at every spin step.
  QVERIFY(spin.size() > 5);
  for (const QString& states : spin) QCOMPARE(states.count('1'), 1);
  // No box selected between the spin and the first reach step.
  QCOMPARE(atReachStart, QString("000000"));
  // The reach alternates between the winner and the decoy and ends on the winner.
  QVERIFY(reach.size() > 10);
  for (const QString& states : reach) QVERIFY(states == "000100" || states == "000001");
  QCOMPARE(reach.last(), QString("000100"));
  QCOMPARE(flashColours.size(), 3);
  for (int c = 0; c < 3; ++c)
    QVERIFY(flashColours.contains(StoredColour(s.t.ctx.env.Screen23FlashBack[c]).rgb()));
  // Idle: the result box in the stopped style.
  QCOMPARE(States(*s.screen), QString("000200"));
  QCOMPARE(BoxColour(*s.screen, 3), StoredColour(s.t.ctx.env.Screen2BackColor[2]));
  QCOMPARE(BoxColour(*s.screen, 0), StoredColour(s.t.ctx.env.Screen2BackColor[0]));
  // No flash timer ran during the spin or the reach.
  QVERIFY(!s.screen->timerRunning(2) && !s.screen->timerRunning(3));
}

void Screen2Test::stoppedStyleLastsUntilTheNextDrawMoves() {
  Screen2 s([](EnvironmentData& e) { e.Screen2ForeColor[1] = 0x00FF00; });
  s.results = {{2, 0, 1, 0, 0}, {4, 0, 1, 0, 0}};
  QVERIFY(s.screen->load());
  s.key(Qt::Key_Return);
  QStringList holding;
  s.driver->runUntilIdle(8000, [&](int) {
    if (s.phase() == CyclePhase::Hold) holding << States(*s.screen);
  });
  QVERIFY(!holding.isEmpty());
  for (const QString& states : holding) QCOMPARE(states, QString("001000"));
  QCOMPARE(States(*s.screen), QString("002000"));
  s.driver->run(5000);
  QCOMPARE(States(*s.screen), QString("002000"));

  s.key(Qt::Key_Return);
  QCOMPARE(States(*s.screen), QString("002000"));  // until the first tick
  s.driver->run(s.screen->TMR_SLT1.interval());
  QCOMPARE(s.screen->boxState(2) == POMU_M2::Stopped, false);
  QCOMPARE(States(*s.screen).count('1'), 1);
  // The selected box's name takes the text colour of the selected state.
  for (int i = 0; i < 6; ++i) {
    if (s.screen->boxState(i) != POMU_M2::Selected) continue;
    QCOMPARE(s.screen->LB[i]->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
  }
  s.driver->runUntilIdle(8000);
  QCOMPARE(States(*s.screen), QString("000020"));
}

void Screen2Test::clicksOnBoxesStartAndStopByClickRules() {
  for (qint16 stopByClick : {qint16(-1), qint16(0)}) {
    Screen2 s([&](EnvironmentData& e) {
      e.StopByClick = stopByClick;
      e.SpinTime1 = 10;
    });
    QVERIFY(s.screen->load());
    s.click(s.offTheBoxes(), Qt::RightButton);
    QCOMPARE(s.tablesShown, 0);  // RightClickShowsTable is 0 by default
    s.click(s.offTheBoxes());
    QCOMPARE(s.draws, 1);
    s.driver->run(1500);
    // Every part of the screen obeys StopByClick, the window too.
    s.click(s.offTheBoxes());
    s.click(s.boxCentre(0));
    QCOMPARE(s.state().StopRequested, stopByClick == -1 ? qint16(-1) : qint16(0));
    s.driver->runUntilIdle(15000);
    QCOMPARE(s.draws, 1);
  }
  Screen2 s([](EnvironmentData& e) { e.RightClickShowsTable = -1; });
  QVERIFY(s.screen->load());
  s.click(s.boxCentre(4), Qt::RightButton);
  s.key(Qt::Key_Space);
  QCOMPARE(s.tablesShown, 2);
  s.click(s.boxCentre(4));
  s.click(s.boxCentre(4), Qt::RightButton);
  QCOMPARE(s.tablesShown, 2);
}

void Screen2Test::namesFitTheirBoxesAndKeepTheirSize() {
  Screen2 s([](EnvironmentData& e) {
    e.KindName[1] = QString();
    e.KindName[2] = QStringLiteral("特賞ハワイ旅行ペア");
    e.KindName[3] = QStringLiteral("大");
    e.Screen2FontName[1] = QStringLiteral("Noto Serif CJK JP");
    e.Screen2FontBold[1] = -1;
  });
  s.results.push_back({2, 0, 1, 0, 0});
  QVERIFY(s.screen->load());
  const QSize box = s.screen->grid().box;
  QCOMPARE(s.screen->LB[1]->text(), QString("*"));
  for (int i = 0; i < 6; ++i) {
    QVERIFY(s.screen->fittedSize(i) > 0);
    const QRect text = s.screen->fittedText(i);
    QVERIFY2(QRect(QPoint(0, 0), box).contains(text), qPrintable(QString::number(i)));
    QVERIFY(qAbs(text.center().x() - box.width() / 2) <= 1);
  }
  // The long name is held by the width, the single character by the height.
  QVERIFY(s.screen->fittedText(2).width() > box.width() * 3 / 4);
  QVERIFY(s.screen->fittedText(3).height() > box.height() * 3 / 4);
  const int fitted = s.screen->fittedSize(2);
  s.screen->MGSet(2, POMU_M2::Selected);
  QCOMPARE(s.screen->LB[2]->font().pointSize(), fitted);
  QVERIFY(s.screen->LB[2]->font().bold());
  QCOMPARE(s.screen->LB[2]->font().family(), QString("Noto Serif CJK JP"));
}

void Screen2Test::boxCountThatDoesNotFitTheKinds() {
  // A settings file whose box count holds fewer places than there are kinds.
  Screen2 s([](EnvironmentData& e) {
    e.KindCount = 8;
    e.BoxCount = 4;
  });
  s.results.push_back({7, 6, 1, 1, 0});
  QVERIFY(s.screen->load());
  QCOMPARE(int(s.screen->grid().places.size()), 9);
  std::set<std::pair<int, int>> places;
  for (int i = 0; i < 8; ++i) {
    QVERIFY(!s.screen->PIC1[i]->isHidden());
    places.insert({s.screen->PIC1[i]->x(), s.screen->PIC1[i]->y()});
  }
  QCOMPARE(int(places.size()), 8);
  s.click(s.boxCentre(7));
  s.driver->runUntilIdle(10000);
  QCOMPARE(States(*s.screen, 8), QString("00000002"));
}

void Screen2Test::menuOpensItModallyUntilEsc() {
  Screen2 s;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    QWidget* screen = QApplication::activeModalWidget();
    QVERIFY(screen);
    shown = true;
    QCOMPARE(screen->windowTitle(), QString("抽選２"));
    QVERIFY(screen->isFullScreen());
    QTest::keyClick(screen, Qt::Key_Escape);
  });
  OpenModalScreen<POMU_M2>(s.t.ctx);
  QVERIFY(shown);
  QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(Screen2Test)
#include "pomu_m2_test.moc"
