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

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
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
  void saveAsPngOrPdf_data();
  void saveAsPngOrPdf();
  void printsToThePrinterChosen();
  void closesOnRightClickSpaceAndEscOnly_data();
  void closesOnRightClickSpaceAndEscOnly();
  void pointerFreeFromTheMenu();
  void fromScreen1ConfinedThenTheScreensBandAgain();
  void screen1OpensItOnlyWhenIdle();
};

void StatusTableTest::pageAtDisplaySizes_data() {
  // The pointer's band, worked out by hand:
  // 1024 x 768: r = 0.75 -> b = 768/9 = 85.3 -> 85; top 768 - 21.3 - 85 =
  //   661.7 -> 662; left 1024/24 = 42.7 -> 43; width 938.7 -> 939.
  // 1920 x 1080: r = 0.5625 -> b = 108; top 1080 - 30 - 108 = 942; left 80;
  //   width 1760.
  // 1280 x 1024: r = 0.8 -> b = 1024/8 = 128; top 1024 - 28.4 - 128 = 867.6
  //   -> 868; left 53.3 -> 53; width 1173.3 -> 1173.
  // Rows: from h/24 to the band's top less h/48, (kinds + 2) rows, at most
  // h/8 each; 1024 x 768 with 6 kinds: (646 - 32) / 8 = 76.8 -> font 76.8 x
  //   0.62 px = 35.7 pt -> 36; 12 kinds: 614 / 14 = 43.9 -> 20 pt.
  // 1920 x 1080, 6 kinds: (919.5 - 45) / 8 = 109.3 -> 51 pt; 12 kinds:
  //   874.5 / 14 = 62.5 -> 29 pt. 1280 x 1024, 6 kinds: (846.3 - 42.7) / 8
  //   = 100.5 -> 47 pt.
  QTest::addColumn<QSize>("display");
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QRect>("band");
  QTest::addColumn<int>("points");
  QTest::newRow("1024x768 six kinds") << QSize(1024, 768) << 6 << QRect(43, 662, 939, 85) << 36;
  QTest::newRow("1024x768 twelve kinds") << QSize(1024, 768) << 12 << QRect(43, 662, 939, 85) << 20;
  QTest::newRow("1920x1080 six kinds") << QSize(1920, 1080) << 6 << QRect(80, 942, 1760, 108) << 51;
  QTest::newRow("1920x1080 twelve kinds")
      << QSize(1920, 1080) << 12 << QRect(80, 942, 1760, 108) << 29;
  QTest::newRow("1280x1024 six kinds") << QSize(1280, 1024) << 6 << QRect(53, 868, 1173, 128) << 47;
}

// Headings, a row per kind with set, drawn and left, and the total, in
// columns that line up, all above the pointer's band.
void StatusTableTest::pageAtDisplaySizes() {
  QFETCH(QSize, display);
  QFETCH(int, kinds);
  QFETCH(QRect, band);
  QFETCH(int, points);
  Table s(display, kinds);
  s.t.ctx.prob.SetCount[1] = 120;
  s.t.ctx.prob.DrawnCount[1] = 15;
  const auto table = s.open();
  table->show();

  QCOMPARE(table->geometry(), QRect(QPoint(0, 0), display));
  QCOMPARE(table->cursorBand(), band);
  QCOMPARE(table->rowPointSize(), points);
  QStringList headings;
  for (QLabel* heading : table->Headings) headings << heading->text();
  QCOMPARE(headings, QStringList({"景品", "本数", "当選", "残り"}));
  QCOMPARE(table->HYOX1[1]->text(), s.t.ctx.env.KindName[1]);
  QCOMPARE(table->HYOX2[1]->text(), QStringLiteral("120"));
  QCOMPARE(table->Drawn[1]->text(), QStringLiteral("15"));
  QCOMPARE(table->Left[1]->text(), QStringLiteral("105"));

  qint64 set = 0, drawn = 0;
  for (int i = 0; i < kinds; ++i) {
    set += s.t.ctx.prob.SetCount[i];
    drawn += s.t.ctx.prob.DrawnCount[i];
  }
  QCOMPARE(table->Total[0]->text(), QStringLiteral("合計"));
  QCOMPARE(table->Total[1]->text(), QString::number(set));
  QCOMPARE(table->Total[2]->text(), QString::number(drawn));
  QCOMPARE(table->Total[3]->text(), QString::number(set - drawn));

  // Rows go down one under the other; every count column ends where its
  // heading does; names end before the counts; the total stays above the band.
  int lastTop = table->Headings[0]->y();
  for (int i = 0; i < kinds; ++i) {
    QVERIFY(table->HYOX1[i]->y() > lastTop);
    lastTop = table->HYOX1[i]->y();
    QCOMPARE(table->HYOX2[i]->geometry().right(), table->Headings[1]->geometry().right());
    QCOMPARE(table->Drawn[i]->geometry().right(), table->Headings[2]->geometry().right());
    QCOMPARE(table->Left[i]->geometry().right(), table->Headings[3]->geometry().right());
    QVERIFY(table->HYOX1[i]->geometry().right() < table->HYOX2[i]->x());
  }
  QVERIFY(table->Total[0]->y() > lastTop);
  QVERIFY(table->Total[3]->geometry().bottom() < band.top());
  QVERIFY(table->Total[3]->geometry().right() < display.width());
}

void StatusTableTest::countsLongerThanTheirFieldAreShownWhole_data() {
  QTest::addColumn<int>("kinds");
  QTest::addColumn<int>("set");
  QTest::addColumn<QString>("name");
  QTest::newRow("seven digits, six kinds") << 6 << 1234567 << QStringLiteral("１等");
  QTest::newRow("ten digits, twelve kinds") << 12 << 2000000000 << QStringLiteral("１等");
  QTest::newRow("a long name") << 6 << 10
                               << QStringLiteral("参加賞　オリジナルポケットティッシュ２個");
  QTest::newRow("a long name, twelve kinds")
      << 12 << 10 << QStringLiteral("参加賞　オリジナルポケットティッシュ２個");
}

// A count is never cut; a name is made smaller to fit before its end is cut,
// and the counts beside it keep their place.
void StatusTableTest::countsLongerThanTheirFieldAreShownWhole() {
  QFETCH(int, kinds);
  QFETCH(int, set);
  QFETCH(QString, name);
  Table s({1024, 768}, kinds);
  s.t.ctx.env.KindName[2] = name;
  s.t.ctx.prob.SetCount[2] = set;
  s.t.ctx.prob.SetCount[3] = set;
  s.t.ctx.prob.DrawnCount[2] = 7;
  const auto table = s.open();
  QCOMPARE(table->HYOX2[2]->text(), QString::number(set));
  QCOMPARE(table->Left[2]->text(), QString::number(set - 7));
  for (QLabel* count : {table->HYOX2[2], table->Left[2], table->Total[1]})
    QVERIFY2(QFontMetrics(count->font()).horizontalAdvance(count->text()) <= count->width(),
             qPrintable(count->text()));
  // Two counts of two thousand million add up in 64 bits.
  qint64 total = 0;
  for (int i = 0; i < kinds; ++i) total += s.t.ctx.prob.SetCount[i];
  QCOMPARE(table->Total[1]->text(), QString::number(total));

  QLabel* shown = table->HYOX1[2];
  const int room = shown->width();
  QVERIFY(QFontMetrics(shown->font()).horizontalAdvance(shown->text()) <= room);
  if (QFontMetrics(table->HYOX1[0]->font()).horizontalAdvance(name) <= room) {
    QCOMPARE(shown->text(), name);
  } else {
    // Smaller than the other names, and cut only when even that is too wide.
    QVERIFY(shown->font().pointSizeF() < table->HYOX1[0]->font().pointSizeF());
    QVERIFY(shown->text() == name || shown->text().endsWith(QChar(0x2026)));
  }
}

void StatusTableTest::rowsAndHint() {
  for (int kinds : {6, 7}) {
    for (qint16 hint : {qint16(-1), qint16(0)}) {
      Table s({1024, 768}, kinds);
      s.t.ctx.env.Screen1KeyHint = hint;
      const auto table = s.open();
      table->show();
      for (int i = 0; i < 12; ++i)
        for (QLabel* cell : {table->HYOX1[i], table->HYOX2[i], table->Drawn[i], table->Left[i]})
          QCOMPARE(cell->isVisible(), i < kinds);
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

void StatusTableTest::closesOnRightClickSpaceAndEscOnly_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("closes");
  QTest::newRow("right click on the page") << "right page" << true;
  QTest::newRow("right click on a name") << "right name" << true;
  QTest::newRow("right click on the counts") << "right counts" << true;
  QTest::newRow("Space") << "Space" << true;
  QTest::newRow("left click") << "left name" << false;
  QTest::newRow("Esc") << "Esc" << true;
  QTest::newRow("Enter") << "Enter" << false;
  QTest::newRow("a letter") << "A" << false;
}

void StatusTableTest::closesOnRightClickSpaceAndEscOnly() {
  QFETCH(QString, input);
  QFETCH(bool, closes);
  Table s;
  const auto table = s.open();
  table->show();
  QVERIFY(QTest::qWaitForWindowExposed(table.get()));
  const QPoint name = table->HYOX1[3]->geometry().topLeft() + QPoint(5, 5);
  const QPoint counts = table->Left[3]->geometry().topRight() + QPoint(-5, 5);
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
  // Large enough to photograph from the back of the room: most of the
  // pointer's band high (85 pixels at 1024 x 768), whole, and clear of the buttons.
  QVERIFY2(page->LabelCode->font().pixelSize() >= 85 / 2,
           qPrintable(QString::number(page->LabelCode->font().pixelSize())));
  QVERIFY(QFontMetrics(page->LabelCode->font()).horizontalAdvance(page->LabelCode->text()) <=
          page->LabelCode->width());
  QVERIFY(page->LabelCode->geometry().right() < page->SaveButton->x());
  QVERIFY(page->LabelCode->geometry().bottom() <= page->cursorBand().bottom());
}

void StatusTableTest::saveAsPngOrPdf_data() {
  QTest::addColumn<QString>("chosen");  // "": cancelled
  QTest::addColumn<QString>("written");
  QTest::addColumn<QByteArray>("starts");
  QTest::newRow("a name without its ending") << "当選状況"
                                             << "当選状況.png" << QByteArray("\x89PNG");
  QTest::newRow("png") << "table.PNG"
                       << "table.PNG" << QByteArray("\x89PNG");
  QTest::newRow("pdf") << "table.pdf"
                       << "table.pdf" << QByteArray("%PDF");
  QTest::newRow("cancelled") << ""
                             << "" << QByteArray();
}

void StatusTableTest::saveAsPngOrPdf() {
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  QFETCH(QByteArray, starts);
  Table s;
  s.t.ctx.run.LogPath = s.t.path(kLogFileName);
  QVERIFY(WriteLogRecord(s.t.ctx, 1, 2, 0));
  s.t.prompter.fileAnswers = {chosen.isEmpty() ? std::nullopt
                                               : std::optional<QString>(s.t.path(chosen))};
  const auto table = s.open();
  table->show();
  QVERIFY(QTest::qWaitForWindowExposed(table.get()));
  QTest::mouseClick(table->SaveButton, Qt::LeftButton);
  QVERIFY(table->isVisible());  // saving does not close the table
  if (written.isEmpty()) {
    QCOMPARE(s.t.prompter.calls.size(), 1);  // the file dialog only
    return;
  }
  const QByteArray bytes = s.t.readFile(written);
  QVERIFY2(bytes.startsWith(starts), qPrintable(written));
  if (starts.startsWith("\x89PNG")) {
    QImage image;
    QVERIFY(image.loadFromData(bytes, "PNG"));
    QCOMPARE(image.size(), QSize(1024, 768));
  }
  QVERIFY2(s.t.prompter.texts().last().startsWith(QStringLiteral("保存しました。")),
           qPrintable(s.t.prompter.texts().join(u'|')));
}

// 印刷 sends the table to the printer the operator chose, and nothing when
// the print dialog is closed.
void StatusTableTest::printsToThePrinterChosen() {
  for (bool chosen : {true, false}) {
    Table s;
    const QString out = s.t.path(QStringLiteral("printed.pdf"));
    const auto table = s.open();
    table->setPrinterChoice([&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(out);
      return chosen;
    });
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QTest::mouseClick(table->PrintButton, Qt::LeftButton);
    QCOMPARE(QFile::exists(out), chosen);
    if (chosen) QVERIFY(s.t.readFile(QStringLiteral("printed.pdf")).startsWith("%PDF"));
    QVERIFY(s.t.prompter.calls.isEmpty());
  }
}

QTEST_MAIN(StatusTableTest)
#include "hithyo_status_table_test.moc"
