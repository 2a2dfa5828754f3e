// Drawing screen 3 driven as a participant would, with the factory pictures:
// reveals, names, the picture error and display mode's automatic draws.
#include "core/kind_pictures.h"
#include "screens/pomu_m3_picture_boxes.h"
#include "ui/screens/screen_fixture.h"

#include <QLabel>

namespace {

struct Screen3 : ScreenFixture<POMU_M3> {
  explicit Screen3(const std::function<void(EnvironmentData&)>& adjust = {})
      : ScreenFixture<POMU_M3>(adjust) {
    // The factory settings name sample1.gif ... in the program folder.
    for (int i = 1; i <= 7; ++i) {
      const QString name = QStringLiteral("sample%1.gif").arg(i);
      QFile::copy(QStringLiteral(POMU_PROGRAM_DIR "/") + name, t.path(name));
    }
  }

  // The boxes whose picture shows, e.g. "2" or "".
  QString revealed(int kinds = 6) const {
    QString boxes;
    for (int i = 0; i < kinds; ++i)
      if (screen->pictureShows(i)) boxes += QString::number(i);
    return boxes;
  }
  QStringList captions(int kinds = 6) const {
    QStringList texts;
    for (int i = 0; i < kinds; ++i) texts << screen->LB[i]->text();
    return texts;
  }
  // A point on kind's name, and one on its backdrop away from the name.
  QPoint nameOf(int kind) const {
    return screen->PIC1[kind]->pos() + screen->LB[kind]->geometry().center();
  }
  QPoint backdropOf(int kind) const { return screen->PIC1[kind]->pos() + QPoint(3, 3); }
};

const QStringList kFactoryNames{"大当", "中当", "小当", "はずれ", "はずれ", "はずれ"};

}  // namespace

class Screen3Test : public QObject {
  Q_OBJECT

 private slots:
  void revealAndRestoreAcrossTwoDraws();
  void rightClickRestoresTheNames();
  void emptyNameLeavesAnEmptyBackdrop();
  void pictureThatFailsAtTheFourthKind();
  void displayModeDrawsByItself();
  void displayModeInputs();
  void escapeStopsTheTicker();
  void boxShowsThePictureOfTheRenamedKind();
};

void Screen3Test::revealAndRestoreAcrossTwoDraws() {
  Screen3 s([](EnvironmentData& e) {
    for (int i = 0; i < 6; ++i) e.KindName[i] = kFactoryNames[i];
  });
  s.results = {{2, 0, 1, 0, -1}, {4, 1, 5, 2, 0}};
  QVERIFY(s.screen->load());
  QVERIFY(s.t.prompter.calls.isEmpty());
  for (int i = 0; i < 6; ++i) QVERIFY(s.screen->PIC1[i]->hasPicture());
  QCOMPARE(s.revealed(), QString());
  QCOMPARE(s.captions(), kFactoryNames);

  s.click(s.boxCentre(0));
  QCOMPARE(s.draws, 1);
  QList<QRgb> flashBackdrops;
  s.driver->runUntilIdle(10000, [&](int timer) {
    if (timer == 0 && s.phase() == CyclePhase::Spin) {
      QCOMPARE(s.revealed().size(), 1);  // one picture at a time
      QCOMPARE(s.captions(), kFactoryNames);
    }
    if (timer == 4 && s.phase() == CyclePhase::WinFlash) {
      // The result box does not flash; every other box does.
      QCOMPARE(s.screen->LX1[2]->palette().color(QPalette::Window),
               StoredColour(s.t.ctx.env.Screen37BackColor));
      const QColor other = s.screen->LX1[0]->palette().color(QPalette::Window);
      for (int i : {1, 3, 4, 5})
        QCOMPARE(s.screen->LX1[i]->palette().color(QPalette::Window), other);
      flashBackdrops << other.rgb();
    }
  });
  QVERIFY(s.screen->cycle().idle());
  // Two steps a tick: the colours run 2, 1, 0, 2, ...
  QVERIFY(flashBackdrops.size() >= 4);
  for (int i = 0; i < 4; ++i)
    QCOMPARE(flashBackdrops[i],
             StoredColour(s.t.ctx.env.Screen23FlashBack[(2 - i % 3 + 3) % 3]).rgb());
  // The result box shows its picture; every other box the winner's name.
  QCOMPARE(s.revealed(), QString("2"));
  for (int i : {0, 1, 3, 4, 5}) {
    QCOMPARE(s.screen->LB[i]->text(), QString("小当"));
    QCOMPARE(s.screen->LB[i]->geometry(), s.screen->labelFit(2).rect);
    QCOMPARE(s.screen->LX1[i]->palette().color(QPalette::Window),
             StoredColour(s.t.ctx.env.Screen37BackColor));
  }

  // The next start brings the names back at once; the picture stays until
  // the first step.
  s.key(Qt::Key_Return);
  QCOMPARE(s.captions(), kFactoryNames);
  for (int i = 0; i < 6; ++i) QCOMPARE(s.screen->LB[i]->geometry(), s.screen->labelFit(i).rect);
  QCOMPARE(s.revealed(), QString("2"));
  QList<int> reachShown;
  s.driver->runUntilIdle(10000, [&](int timer) {
    if (timer == 1 && s.phase() == CyclePhase::Reach) reachShown << s.screen->revealedBox();
  });
  // A three-way reach cycles winner, first decoy, second decoy.
  QVERIFY(reachShown.size() > 6);
  for (int k : reachShown) QVERIFY(k == 4 || k == 1 || k == 5);
  QCOMPARE(s.revealed(), QString("4"));
  QCOMPARE(s.screen->LB[0]->text(), QString("はずれ"));
}

void Screen3Test::rightClickRestoresTheNames() {
  Screen3 s;
  s.results.push_back({1, 0, 2, 0, 0});
  QVERIFY(s.screen->load());
  s.click(s.offTheBoxes());
  s.driver->runUntilIdle(10000);
  const QString winner = s.t.ctx.env.KindName[1];
  QCOMPARE(s.screen->LB[0]->text(), winner);
  s.click(s.offTheBoxes(), Qt::RightButton);  // between the boxes: nothing
  QCOMPARE(s.screen->LB[0]->text(), winner);
  s.click(s.backdropOf(3), Qt::RightButton);
  for (int i = 0; i < 6; ++i) QCOMPARE(s.screen->LB[i]->text(), s.t.ctx.env.KindName[i]);
  QCOMPARE(s.revealed(), QString("1"));  // kept until the next draw starts
  QCOMPARE(s.tablesShown, 0);
}

void Screen3Test::emptyNameLeavesAnEmptyBackdrop() {
  Screen3 s([](EnvironmentData& e) { e.KindName[3] = QString(); });
  s.results.push_back({3, 0, 1, 0, 0});
  QVERIFY(s.screen->load());
  QCOMPARE(s.screen->LB[3]->text(), QString());
  QCOMPARE(s.screen->labelFit(3).size, 0);
  QVERIFY(!s.screen->LX1[3]->isHidden());
  s.click(s.boxCentre(0));
  s.driver->runUntilIdle(10000);
  QCOMPARE(s.revealed(), QString("3"));
  QCOMPARE(s.captions(), QStringList(6, QString()));
}

void Screen3Test::pictureThatFailsAtTheFourthKind() {
  // The operator's own pictures (the factory names stand for made ones).
  Screen3 s([](EnvironmentData& e) {
    for (int i = 0; i < 6; ++i) e.Screen3Picture[i].replace("sample", "own");
  });
  for (int i = 1; i <= 6; ++i)
    QVERIFY(QFile::copy(s.t.path(QStringLiteral("sample%1.gif").arg(i)),
                        s.t.path(QStringLiteral("own%1.gif").arg(i))));
  QVERIFY(QFile::remove(s.t.path("own4.gif")));
  s.results.push_back({3, 0, 1, 0, 0});
  QVERIFY(s.screen->load());
  QCOMPARE(s.t.prompter.texts(),
           QStringList{
               QStringLiteral("画像ファイルが不正です！\n 4個目の読み込みでエラーになりました！")});
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Error);
  QCOMPARE(s.t.prompter.calls[0].title, QStringLiteral("読込エラー"));
  for (int i = 0; i < 6; ++i) QCOMPARE(s.screen->PIC1[i]->hasPicture(), i < 3);
  // Drawing goes on; the revealed box shows its plain background.
  s.click(s.boxCentre(0));
  s.driver->runUntilIdle(10000);
  QCOMPARE(s.revealed(), QString("3"));
  QCOMPARE(s.screen->PIC1[3]->palette().color(QPalette::Window),
           StoredColour(s.t.ctx.env.Screen2BackColor[0]));
}

void Screen3Test::displayModeDrawsByItself() {
  Screen3 s([](EnvironmentData& e) { e.DisplayMode = -1; });
  QVERIFY(s.screen->load());
  QCOMPARE(s.t.prompter.texts(),
           QStringList{QStringLiteral("ディスプレイモードで実行します！\n(自動実行)")});
  QCOMPARE(s.t.prompter.calls[0].icon, MessageIcon::Information);
  QVERIFY(s.screen->timerRunning(int(CycleTimer::Display)));

  const quint32 loaded = s.t.clock.millis;
  QList<quint32> starts, ends;
  bool wasIdle = true;
  s.driver->run(30000, [&](int) {
    const bool idle = s.screen->cycle().idle();
    if (wasIdle && !idle) starts << s.t.clock.millis - loaded;
    if (!wasIdle && idle) ends << s.t.clock.millis - loaded;
    wasIdle = idle;
  });
  QVERIFY(starts.size() >= 3);
  QCOMPARE(s.draws, starts.size());
  QCOMPARE(starts[0], quint32(4000));  // the fourth tick after loading
  for (int i = 1; i < starts.size(); ++i) {
    // The third whole tick after the previous draw finished.
    const quint32 firstTickAfter = (ends[i - 1] / 1000 + 1) * 1000;
    QCOMPARE(starts[i], firstTickAfter + 2000);
  }
}

void Screen3Test::displayModeInputs() {
  Screen3 s([](EnvironmentData& e) {
    e.DisplayMode = -1;
    e.RightClickShowsTable = -1;
  });
  QVERIFY(s.screen->load());
  s.click(s.boxCentre(1) + QPoint(0, s.screen->grid().box.height() / 2 - 3));  // backdrop
  s.click(s.backdropOf(2));
  s.click(s.offTheBoxes());
  s.key(Qt::Key_Return);
  s.key(Qt::Key_Space);
  s.click(s.offTheBoxes(), Qt::RightButton);
  QCOMPARE(s.draws, 0);
  QCOMPARE(s.tablesShown, 0);
  s.click(s.nameOf(2));
  QCOMPARE(s.draws, 1);
  // Stopping still works in display mode, by click and by Enter.
  s.driver->run(1200);
  s.key(Qt::Key_Return);
  QCOMPARE(s.state().StopRequested, qint16(-1));
}

void Screen3Test::escapeStopsTheTicker() {
  {
    Screen3 s([](EnvironmentData& e) { e.DisplayMode = -1; });
    QVERIFY(s.screen->load());
    s.screen->show();
    s.driver->run(2000);
    s.key(Qt::Key_Escape);
    QVERIFY(!s.screen->isVisible());
    QVERIFY(!s.screen->timerRunning(int(CycleTimer::Display)));
    s.driver->run(10000);
    QCOMPARE(s.draws, 0);
  }
  Screen3 s([](EnvironmentData& e) { e.DisplayMode = -1; });
  QVERIFY(s.screen->load());
  s.screen->show();
  s.driver->run(4500);
  QCOMPARE(s.draws, 1);
  s.t.prompter.yesNoAnswers = {true};
  s.key(Qt::Key_Escape);
  QCOMPARE(s.t.prompter.texts().last(), QStringLiteral("強制終了しますか？"));
  QVERIFY(!s.screen->isVisible());
  for (int i = 0; i < kCycleTimerCount; ++i) QVERIFY(!s.screen->timerRunning(i));
}

void Screen3Test::boxShowsThePictureOfTheRenamedKind() {
  // The factory pictures carry "１等" ... by place: a renamed kind must not
  // show them, nor another kind's name.
  Screen3 s([](EnvironmentData& e) { e.KindName[0] = QStringLiteral("特賞　温泉旅行"); });
  QVERIFY(s.screen->load());
  QCOMPARE(s.t.prompter.calls.size(), 0);
  s.screen->MGSet(0, 1);  // revealed, as after a draw of kind 0
  const QSize box = s.screen->grid().box;
  const QImage shown = s.screen->PIC1[0]->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage made = MakeKindPicture(s.t.ctx.env, 0, box);
  // Drawn from 1,1: its last column and row lie under the next box.
  const QRect inside(0, 0, box.width() - 1, box.height() - 1);
  QCOMPARE(shown.copy(inside.translated(1, 1)), made.copy(inside));
  const QImage factory =
      QImage(s.t.path("sample2.gif")).scaled(box).convertToFormat(QImage::Format_RGB32);
  QVERIFY(shown.copy(inside.translated(1, 1)) != factory.copy(inside));
}

QTEST_MAIN(Screen3Test)
#include "pomu_m3_test.moc"
