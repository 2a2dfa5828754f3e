// The winning-status table: its page against figures worked out by hand, the
// inputs that close it, and the pointer band when a drawing screen opens it.
#include "screens/hithyo_status_table.h"
#include "core/japanese_fonts.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "screens/pomu_m1_text_reel.h"
#include "support/test_program.h"
#include "ui/screens/screen_fakes.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace {

// Factory settings (six kinds, counts 1, 3, 5, 10, 10, 50) in memory only:
// the table shows the shared records and reads no file.
struct Table {
  explicit Table(QSize display = {1024, 768}, int kinds = 6) {
    EnvironmentData& e = t.ctx.env;
    ApplyEnvironmentFactoryValues(e, t.ctx.programFolder);
    e.ScreenWidth = display.width();
    e.ScreenHeight = display.height();
    e.KindCount = static_cast<qint16>(kinds);
    for (int i = 0; i < 12; ++i)
      if (e.KindName[i].isEmpty()) e.KindName[i] = QStringLiteral("賞%1").arg(i);
    t.ctx.prob = FactoryProbabilityData();
  }
  std::unique_ptr<HITHYO> open(bool fromScreen = false) {
    return std::make_unique<HITHYO>(t.ctx, fromScreen, std::make_unique<FakeCursorControl>(cursor));
  }

  TestProgram t;
  PointerRecord cursor;
};

// Runs body on the table once it is up inside its modal loop, then closes it
// with Space. The table is closed in any case, so a fault cannot hang the test.
void WhenTableOpen(const std::function<void(HITHYO&)>& body, bool* seen) {
  *seen = false;
  QTimer::singleShot(0, [body, seen] {
    auto* table = qobject_cast<HITHYO*>(QApplication::activeModalWidget());
    if (!table) return;
    *seen = true;
    body(*table);
    QTest::keyClick(table, Qt::Key_Space);
    if (table->isVisible()) {
      table->reject();
      *seen = false;  // Space did not close it
    }
  });
}

}  // namespace

class StatusTableTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontSubstitutes(); }
  void pageAtDisplaySizes_data();
  void pageAtDisplaySizes();
  void countsLongerThanTheirFieldAreShownWhole_data();
  void countsLongerThanTheirFieldAreShownWhole();
  void rowsAndHint();
  void chainCodeForTheAudience();
  void closesOnRightClickAndSpaceOnly_data();
  void closesOnRightClickAndSpaceOnly();
  void pointerFreeFromTheMenu();
  void fromScreen1ConfinedThenTheScreensBandAgain();
  void screen1OpensItOnlyWhenIdle();
};

void StatusTableTest::pageAtDisplaySizes_data() {
  // The rows use a monospaced face in which a half-width character advances
  // half the font's pixel size and "　" a whole one; points are 96/72 pixels.
  // A sample row is P spaces, N nines, "　(", N nines, ")": P + 2N + 4 halves.
  //
  // 1024 x 768, 6 kinds: r = 0.75 -> b = 768/9 = 85.3 -> 85; top 768 - 21.3
  //   - 85 = 661.7 -> 662; left 1024/24 = 42.7 -> 43; width 938.7 -> 939.
  //   F = 768/17 = 45.2 -> 45 pt = 60 px, half 30; limit 0.9 x 1024 = 921.6;
  //   (n + 16) x 30 > 921.6 first at n = 15 (930) -> P = 14.
  //   Rows at 768 x (i+1)/8 = 96, 192 ... 576; left 1024/20 = 51.2 -> 51.
  // 1024 x 768, 7 kinds: F = 768/28 = 27.4 -> 27 pt = 36 px, half 18;
  //   limit 0.4 x 1024 = 409.6; (n + 14) x 18 > 409.6 first at n = 9 (414)
  //   -> P = 8. Right column at 51.2 + 512 = 563.2 -> 563.
  // 1920 x 1080, 6 kinds: r = 0.5625 -> b = 108; top 1080 - 30 - 108 = 942;
  //   left 80; width 1760. F = 63.5 -> 64 pt = 85.3 px, half 42.7 (43 when
  //   hinted); limit 1728; (n + 16) x 42.7 > 1728 first at n = 25 -> P = 24.
  //   Rows at 135, 270 ...; left 96.
  // 1920 x 1080, 12 kinds: F = 38.6 -> 39 pt = 52 px, half 26; limit 768;
  //   (n + 14) x 26 > 768 first at n = 16 (780) -> P = 15. Right column at
  //   96 + 960 = 1056.
  // 1280 x 1024, 6 kinds: r = 0.8 -> b = 1024/8 = 128; top 1024 - 28.4 - 128
  //   = 867.6 -> 868; left 53.3 -> 53; width 1173.3 -> 1173. F = 60.2 -> 60 pt
  //   = 80 px, half 40; limit 1152; (n + 16) x 40 > 1152 first at n = 13 ->
  //   P = 12. Rows at 128, 256 ...; left 64.
  QTest::addColumn<QSize>("display");
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QRect>("band");
  QTest::addColumn<int>("points");
  QTest::addColumn<int>("indent");
  QTest::addColumn<QPoint>("row1");  // the second row
  QTest::addColumn<QPoint>("row6");  // first row of the right column, if any
  QTest::newRow("1024x768 one column") << QSize(1024, 768) << 6 << QRect(43, 662, 939, 85) << 45
                                       << 14 << QPoint(51, 192) << QPoint();
  QTest::newRow("1024x768 two columns") << QSize(1024, 768) << 7 << QRect(43, 662, 939, 85) << 27
                                        << 8 << QPoint(51, 192) << QPoint(563, 96);
  QTest::newRow("1920x1080 one column") << QSize(1920, 1080) << 6 << QRect(80, 942, 1760, 108) << 64
                                        << 24 << QPoint(96, 270) << QPoint();
  QTest::newRow("1920x1080 two columns") << QSize(1920, 1080) << 12 << QRect(80, 942, 1760, 108)
                                         << 39 << 15 << QPoint(96, 270) << QPoint(1056, 135);
  QTest::newRow("1280x1024 one column") << QSize(1280, 1024) << 6 << QRect(53, 868, 1173, 128) << 60
                                        << 12 << QPoint(64, 256) << QPoint();
}

void StatusTableTest::pageAtDisplaySizes() {
  QFETCH(QSize, display);
  QFETCH(int, kinds);
  QFETCH(QRect, band);
  QFETCH(int, points);
  QFETCH(int, indent);
  QFETCH(QPoint, row1);
  QFETCH(QPoint, row6);
  Table s(display, kinds);
  s.t.ctx.prob.SetCount[1] = 120;
  s.t.ctx.prob.DrawnCount[1] = 15;
  const auto table = s.open();

  QCOMPARE(table->geometry(), QRect(QPoint(0, 0), display));
  QCOMPARE(table->cursorBand(), band);
  QCOMPARE(table->rowPointSize(), points);
  QCOMPARE(table->indent(), indent);
  QCOMPARE(table->HYOX1[1]->pos(), row1);
  QCOMPARE(table->HYOX2[1]->pos(), row1);
  if (!row6.isNull()) QCOMPARE(table->HYOX1[6]->pos(), row6);

  const int n = kinds > 6 ? 5 : 6;
  const QString spaces(indent, QLatin1Char(' '));
  QCOMPARE(table->HYOX2[1]->text(), spaces + QString(n - 3, QLatin1Char(' ')) +
                                        QStringLiteral("120　(") +
                                        QString(n - 2, QLatin1Char(' ')) + QStringLiteral("15)"));
  QVERIFY(table->HYOX2[1]->font().underline());
  QVERIFY(!table->HYOX1[1]->font().underline());
  // The counts end near the right end of the row's space, short of the limit.
  const double limit = display.width() * (kinds > 6 ? 8.0 : 18.0) / 20;
  const int end = table->HYOX2[1]->x() + table->HYOX2[1]->width() - row1.x();
  QVERIFY2(end <= limit && end > limit - 3 * points, qPrintable(QString::number(end)));
}

void StatusTableTest::countsLongerThanTheirFieldAreShownWhole_data() {
  QTest::addColumn<int>("kinds");
  QTest::addColumn<int>("set");
  QTest::addColumn<int>("width");
  QTest::newRow("seven digits in one column") << 6 << 1234567 << 7;
  QTest::newRow("six digits in two columns") << 7 << 123456 << 6;
  QTest::newRow("fits in one column") << 6 << 999999 << 6;
  QTest::newRow("fits in two columns") << 7 << 99999 << 5;
}

void StatusTableTest::countsLongerThanTheirFieldAreShownWhole() {
  QFETCH(int, kinds);
  QFETCH(int, set);
  QFETCH(int, width);
  Table s({1024, 768}, kinds);
  s.t.ctx.prob.SetCount[2] = set;
  s.t.ctx.prob.DrawnCount[2] = 7;
  const auto table = s.open();
  QCOMPARE(table->countWidth(), width);
  const QString spaces(table->indent(), QLatin1Char(' '));
  QCOMPARE(table->HYOX2[2]->text(), spaces + QString::number(set) + QStringLiteral("　(") +
                                        QString::number(7).rightJustified(width) +
                                        QLatin1Char(')'));
  // Every row keeps the same field width, so the columns stay aligned.
  QCOMPARE(table->HYOX2[0]->text(),
           spaces + QString::number(1).rightJustified(width) + QStringLiteral("　(") +
               QString::number(0).rightJustified(width) + QLatin1Char(')'));
  // The indent gave way: the widened row still ends within its space.
  const double limit = 1024 * (kinds > 6 ? 8.0 : 18.0) / 20;
  QVERIFY(table->HYOX2[2]->width() <= limit);
}

void StatusTableTest::rowsAndHint() {
  for (int kinds : {6, 7}) {
    for (qint16 hint : {qint16(-1), qint16(0)}) {
      Table s({1024, 768}, kinds);
      s.t.ctx.env.Screen1KeyHint = hint;
      const auto table = s.open();
      table->show();
      for (int i = 0; i < 12; ++i) {
        QCOMPARE(table->HYOX1[i]->isVisible(), i < kinds);
        QCOMPARE(table->HYOX2[i]->isVisible(), i < kinds);
      }
      QCOMPARE(table->HYOX1[0]->text(), s.t.ctx.env.KindName[0]);
      QCOMPARE(table->Label1->isVisible(), hint == -1);
      if (hint == -1) {
        QCOMPARE(table->Label1->text(), QStringLiteral("マウスの右ボタンで戻る！"));
        const QRect r = table->Label1->geometry();
        QVERIFY(table->rect().contains(r));
        QVERIFY(r.right() > 900 && r.bottom() > 700);
      }
    }
  }
}

void StatusTableTest::closesOnRightClickAndSpaceOnly_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("closes");
  QTest::newRow("right click on the page") << "right page" << true;
  QTest::newRow("right click on a name") << "right name" << true;
  QTest::newRow("right click on the counts") << "right counts" << true;
  QTest::newRow("Space") << "Space" << true;
  QTest::newRow("left click") << "left name" << false;
  QTest::newRow("Esc") << "Esc" << false;
  QTest::newRow("Enter") << "Enter" << false;
  QTest::newRow("a letter") << "A" << false;
}

void StatusTableTest::closesOnRightClickAndSpaceOnly() {
  QFETCH(QString, input);
  QFETCH(bool, closes);
  Table s;
  const auto table = s.open();
  table->show();
  QVERIFY(QTest::qWaitForWindowExposed(table.get()));
  const QPoint name = table->HYOX1[3]->geometry().topLeft() + QPoint(5, 5);
  const QPoint counts = table->HYOX2[3]->geometry().topRight() + QPoint(-5, 5);
  if (input == "right page") QTest::mouseClick(table.get(), Qt::RightButton, {}, QPoint(5, 5));
  if (input == "right name") QTest::mouseClick(table.get(), Qt::RightButton, {}, name);
  if (input == "right counts") QTest::mouseClick(table.get(), Qt::RightButton, {}, counts);
  if (input == "left name") QTest::mouseClick(table.get(), Qt::LeftButton, {}, name);
  if (input == "Space") QTest::keyClick(table.get(), Qt::Key_Space);
  if (input == "Esc") QTest::keyClick(table.get(), Qt::Key_Escape);
  if (input == "Enter") QTest::keyClick(table.get(), Qt::Key_Return);
  if (input == "A") QTest::keyClick(table.get(), Qt::Key_A);
  QCOMPARE(table->isVisible(), !closes);
}

void StatusTableTest::pointerFreeFromTheMenu() {
  Table s;
  s.t.ctx.env.CursorClip = -1;
  s.t.ctx.run.StatusFromMenu = 0;
  bool seen = false;
  QRect clipWhileOpen;
  qint16 fromMenu = 0;
  WhenTableOpen(
      [&](HITHYO&) {
        QCoreApplication::processEvents();
        clipWhileOpen = s.cursor.clip;
        fromMenu = s.t.ctx.run.StatusFromMenu;
      },
      &seen);
  ShowStatusTable(s.t.ctx, nullptr, std::make_unique<FakeCursorControl>(s.cursor));
  QVERIFY(seen);
  QCOMPARE(fromMenu, qint16(1));
  QCOMPARE(clipWhileOpen, QRect(0, 0, 100, 100));
  QCOMPARE(s.cursor.clip, QRect(0, 0, 100, 100));
}

namespace {

// Screen 1 on a 1024 x 768 display with its table opener, the pointer of both
// recorded in one place as the platform would hold it.
struct ScreenWithTable {
  explicit ScreenWithTable(qint16 cursorClip) {
    EnvironmentData& e = s.t.ctx.env;
    e.CursorClip = cursorClip;
    e.RightClickShowsTable = -1;
    e.SpinTime1 = 2;
    SaveEnvironment(s.t.ctx);
    SaveProbabilityData(s.t.ctx);
    DrawScreenServices services{[this] {
                                  ++draws;
                                  return true;
                                },
                                std::make_unique<RecordingSoundPlayer>(),
                                std::make_unique<FakeCursorControl>(s.cursor), true};
    screen = std::make_unique<POMU_M1>(s.t.ctx, std::move(services));
    GiveStatusTable(*screen, [this](QWidget* from) {
      ++opened;
      ShowStatusTable(s.t.ctx, from, std::make_unique<FakeCursorControl>(s.cursor));
    });
  }

  Table s;
  std::unique_ptr<POMU_M1> screen;
  int draws = 0;
  int opened = 0;
};

}  // namespace

void StatusTableTest::fromScreen1ConfinedThenTheScreensBandAgain() {
  for (qint16 clip : {qint16(-1), qint16(0)}) {
    ScreenWithTable w(clip);
    w.s.t.ctx.run.StatusFromMenu = 1;  // left over from the menu
    QVERIFY(w.screen->load());
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowActive(w.screen.get()));
    const QRect before = w.s.cursor.clip;
    QCOMPARE(before, clip == -1 ? w.screen->cursorBand() : QRect(0, 0, 100, 100));

    bool seen = false;
    QRect clipWhileOpen;
    qint16 fromMenu = 1;
    WhenTableOpen(
        [&](HITHYO& table) {
          QTRY_VERIFY(table.isActiveWindow());
          clipWhileOpen = w.s.cursor.clip;
          fromMenu = w.s.t.ctx.run.StatusFromMenu;
        },
        &seen);
    QTest::keyClick(w.screen.get(), Qt::Key_Space);
    QVERIFY(seen);
    QCOMPARE(fromMenu, qint16(0));
    // The table's own band (1024 x 768: 43, 662, 939 x 85) while it is open.
    QCOMPARE(clipWhileOpen, clip == -1 ? QRect(43, 662, 939, 85) : before);
    // Once it closes the screen is active again and confines to its band.
    QTRY_COMPARE(w.s.cursor.clip, before);
  }
}

void StatusTableTest::screen1OpensItOnlyWhenIdle() {
  ScreenWithTable w(0);
  QVERIFY(w.screen->load());
  w.screen->show();
  QVERIFY(QTest::qWaitForWindowActive(w.screen.get()));
  bool seen = false;
  WhenTableOpen([](HITHYO&) {}, &seen);
  QTest::mouseClick(w.screen.get(), Qt::RightButton, {}, QPoint(5, 5));
  QVERIFY(seen);
  WhenTableOpen([](HITHYO&) {}, &seen);
  QTest::keyClick(w.screen.get(), Qt::Key_Space);
  QVERIFY(seen);
  QCOMPARE(w.opened, 2);

  // A draw is running: neither input shows the table.
  QTest::keyClick(w.screen.get(), Qt::Key_Return);
  QCOMPARE(w.draws, 1);
  QCOMPARE(w.screen->cycle().state().Spinning, qint16(-1));
  QTest::mouseClick(w.screen.get(), Qt::RightButton, {}, QPoint(5, 5));
  QTest::keyClick(w.screen.get(), Qt::Key_Space);
  QCOMPARE(w.opened, 2);
}

// The drawing log's 検証コード, bottom left, as the chain's last line gives
// it; nothing while there is no chain.
void StatusTableTest::chainCodeForTheAudience() {
  Table table;
  table.t.ctx.run.LogPath = table.t.path(kLogFileName);
  QVERIFY(table.open()->LabelCode->isHidden());
  for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(table.t.ctx, n, 2, 0));
  const auto page = table.open();
  const QString code = LogChainHeadCode(table.t.ctx.run.LogPath);
  QVERIFY(code.endsWith(QStringLiteral("-3")));
  QCOMPARE(page->LabelCode->text(), QStringLiteral("検証コード ") + code);
  QVERIFY(!page->LabelCode->isHidden());
  QVERIFY(page->LabelCode->x() < 1024 / 2);
  QVERIFY(page->LabelCode->geometry().bottom() < 768);
}

QTEST_MAIN(StatusTableTest)
#include "hithyo_status_table_test.moc"
