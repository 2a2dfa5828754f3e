// Display mode from the dialog to the screen: "ディスプレイ" without storing
// draws, a restart, and screen 3 drawing by itself with the real draw while
// the stock on disk, the event's log and its chain stay as they were.
#include "../dialog_driver.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "dialogs/system/kanplay_display_mode.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "engine/stock_home.h"
#include "screens/pomu_m3_picture_boxes.h"
#include "support/fake_platform.h"
#include "support/test_program.h"
#include "ui/screens/screen_fakes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

using namespace dialog_driver;

class DisplayModeEndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void demonstrationLeavesTheStockAlone();
};

void DisplayModeEndToEndTest::demonstrationLeavesTheStockAlone() {
  TestProgram t;
  ProgramContext& ctx = t.ctx;
  BuildDefaultEnvironment(ctx);
  BuildDefaultProbabilityData(ctx);
  for (int i = 1; i <= 7; ++i) {
    const QString name = QStringLiteral("sample%1.gif").arg(i);
    QFile::copy(QStringLiteral(POMU_PROGRAM_DIR "/") + name, t.path(name));
  }
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  QVERIFY(window);
  t.prompter.clear();

  {
    KANPLAY dialog(
        ctx, [&window] { window->ApplyCaption(); }, window.get());
    QVERIFY(ShowActive(dialog));
    QTest::mouseClick(dialog.OP2, Qt::LeftButton);
    QTest::mouseClick(dialog.OP4, Qt::LeftButton);
    QTest::mouseClick(dialog.CK1, Qt::LeftButton);
    t.prompter.yesNoAnswers = {true};
    QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  }
  QCOMPARE(window->windowTitle(), QStringLiteral("ぽむりか４ [DisPlay Mode 2]"));

  // The next start finds display mode in the settings file.
  window.reset();
  ctx.env = EnvironmentData();
  ctx.prob = ProbabilityData();
  t.prompter.clear();
  window = StartProgram(ctx, system, lock);
  QVERIFY(window);
  QCOMPARE(window->windowTitle(), QStringLiteral("ぽむりか４ [DisPlay Mode 2]"));
  QCOMPARE(t.prompter.texts(), QStringList());

  // Logging on (the screen reads the settings file), with one real draw
  // logged before display mode was chosen.
  ctx.env.LogOn = -1;
  QVERIFY(SaveEnvironment(ctx));
  QVERIFY(WriteLogRecord(ctx, 1, 2, 0));
  const QByteArray logBefore = t.readFile(kLogFileName);
  const QByteArray chainBefore = t.readFile(kLogChainFileName);
  QVERIFY(!chainBefore.isEmpty());

  const QByteArray stockBefore = t.readFile(kProbabilityFileName);
  const qint32 remaining = ctx.prob.RemainingCount;
  ctx.run.ScreenNo = 3;
  int draws = 0;
  PointerRecord pointer;
  DrawScreenServices services{[&ctx, &draws] {
                                ++draws;
                                return DrawTicket(ctx);
                              },
                              std::make_unique<RecordingSoundPlayer>(),
                              std::make_unique<FakeCursorControl>(pointer), true};
  POMU_M3 screen(ctx, std::move(services));
  QVERIFY(screen.load());
  TimerDriver driver(screen, t.clock);
  driver.run(60000);

  QVERIFY2(draws >= 3, qPrintable(QString::number(draws)));
  // The draw reloads the stock from the file each time: the file is what counts.
  QCOMPARE(t.readFile(kProbabilityFileName), stockBefore);
  ProbabilityData stored;
  QVERIFY(ReadProbabilityFile(t.path(kProbabilityFileName), stored));
  QCOMPARE(stored.RemainingCount, remaining);
  // Demonstrations are no draws of the event: not one of them is logged.
  QCOMPARE(t.readFile(kLogFileName), logBefore);
  QCOMPARE(t.readFile(kLogChainFileName), chainBefore);
}

QTEST_MAIN(DisplayModeEndToEndTest)
#include "display_mode_end_to_end_test.moc"
