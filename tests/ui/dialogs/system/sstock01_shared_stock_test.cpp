// The sharing dialog of a counter that joined an event: only 共有をやめる,
// after a question naming the event, turns sharing off and removes the join
// mark; a counter whose settings file is damaged opens on what the mark
// holds and is mended by 登録. No server is needed for either.
#include "dialogs/system/sstock01_shared_stock.h"
#include "engine/data_files.h"
#include "shared_stock/shared_stock_home.h"
#include "support/test_program.h"
#include "ui/shared_counter.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// A counter joined to 夏祭り: its settings and its mark as a join leaves them.
void Join(TestProgram& program) {
  // The settings as a join leaves them: sharing enabled, the server (its host and user later
  // appear in TXT_HOST and TXT_USER), the event 夏祭り, the counter 入口 and 9.
  const SharedStockSettings settings{
      true,
      {QStringLiteral("10.0.0.5"), 5432, QStringLiteral("pomurika"), QStringLiteral("east")},
      QStringLiteral("夏祭り"),
      QStringLiteral("入口"),
      9};
  program.writeFile(kSharedStockFileName, SharedStockFileBytes(settings));
  // The mark repeats the server, event and counter. The damaged-file test expects the dialog to
  // open on these values.
  program.writeFile(
      kSharedStockMarkFileName,
      SharedStockMarkBytes({settings.server, settings.event, settings.counter, 9, 0, {}}));
  // A factory stock is saved, so the program has a local stock file to return to once sharing
  // stops.
  program.ctx.prob = FactoryProbabilityData();
  SaveProbabilityData(program.ctx);
}

}  // namespace

class SharedStockDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void stopSharingAsksNamingTheEventAndOnlyThenRemovesTheMark();
  void offAndRegisterIsTheSameQuestion();
  void aDamagedSettingsFileOpensOnTheMarkAndRegisterMendsIt();
  void aConnectionTestThatWaitsFreezesNothing();
};

void SharedStockDialogTest::stopSharingAsksNamingTheEventAndOnlyThenRemovesTheMark() {
  TestProgram program;
  Join(program);
  // load() runs before the dialog opens, so home.stock() is already set and the dialog sees a
  // joined counter.
  SharedStockHome home(program.ctx);
  home.load();
  QVERIFY(home.stock());
  SSTOCK01 dialog(program.ctx, home);

  // No: everything stays.
  program.prompter.yesNoAnswers = {false};
  QTest::mouseClick(dialog.CmdLeave, Qt::LeftButton);
  // Answering no must yield exactly one prompt, and that prompt names both the event and this
  // computer's stock.
  QCOMPARE(program.prompter.calls.size(), 1);
  const QString question = program.prompter.calls.front().text;
  QVERIFY2(question.contains(QStringLiteral("イベント「夏祭り」")), qPrintable(question));
  QVERIFY2(question.contains(QStringLiteral("このパソコンの在庫")), qPrintable(question));
  QVERIFY(SharedStockMarkStands(program.ctx));
  QVERIFY(home.stock());

  // Yes: the mark goes, the settings say off, the local draw is back.
  program.prompter.clear();
  program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdLeave, Qt::LeftButton);
  QVERIFY(!SharedStockMarkStands(program.ctx));
  QVERIFY(!ReadSharedStockSettings(program.ctx).enabled);
  QVERIFY(!home.stock());
  // Stopping sharing also removes the sharedDraw hook, so draws go back to the local stock.
  QVERIFY(!program.ctx.hooks.sharedDraw);
  QVERIFY(dialog.OP_OFF->isChecked());
  QCOMPARE(program.prompter.texts().last(),
           QStringLiteral("イベント「夏祭り」の共有をやめました。"));
}

// Choosing OP_OFF and pressing CmdUpdate asks the same single yes or no question. Answering no
// leaves the mark, the enabled setting and the stock in place.
void SharedStockDialogTest::offAndRegisterIsTheSameQuestion() {
  TestProgram program;
  Join(program);
  SharedStockHome home(program.ctx);
  home.load();
  SSTOCK01 dialog(program.ctx, home);
  dialog.OP_OFF->setChecked(true);
  program.prompter.yesNoAnswers = {false};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  QCOMPARE(program.prompter.calls.size(), 1);
  QCOMPARE(program.prompter.calls.front().kind, ScriptedPrompter::Kind::YesNo);
  QVERIFY(SharedStockMarkStands(program.ctx));
  QVERIFY(ReadSharedStockSettings(program.ctx).enabled);
  QVERIFY(home.stock());
}

void SharedStockDialogTest::aDamagedSettingsFileOpensOnTheMarkAndRegisterMendsIt() {
  TestProgram program;
  Join(program);
  // A settings file cut off in the middle of the host. load() then refuses with a reason and holds
  // no stock.
  program.writeFile(kSharedStockFileName, "[SharedStock]\nenabled=1\nhost=10.0");
  SharedStockHome home(program.ctx);
  home.load();
  QVERIFY(!home.stock());
  QVERIFY(!home.refusal().isEmpty());

  SSTOCK01 dialog(program.ctx, home);
  // The fields come from the mark, not from the damaged file.
  QVERIFY(dialog.OP_ON->isChecked());
  QCOMPARE(dialog.TXT_HOST->text(), QStringLiteral("10.0.0.5"));
  QCOMPARE(dialog.TXT_USER->text(), QStringLiteral("east"));
  QCOMPARE(dialog.TXT_EVENT->text(), QStringLiteral("夏祭り"));
  QCOMPARE(dialog.TXT_COUNTER->text(), QStringLiteral("入口"));
  // 登録 saves without any prompt. The settings file then holds the event again, and home has a
  // stock with no refusal left.
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  QVERIFY2(program.prompter.calls.isEmpty(), qPrintable(program.prompter.texts().join('\n')));
  QCOMPARE(ReadSharedStockSettings(program.ctx).event, QStringLiteral("夏祭り"));
  QVERIFY(home.stock());
  QVERIFY(home.refusal().isEmpty());
}

// A server that never answers, with a 2-second deadline.
void SharedStockDialogTest::aConnectionTestThatWaitsFreezesNothing() {
  TestProgram program;
  SharedStockHome home(program.ctx);
  SSTOCK01 dialog(program.ctx, home);
  SilentServer silent;
  dialog.TXT_HOST->setText(QStringLiteral("127.0.0.1"));
  dialog.TXT_PORT->setText(QString::number(silent.port));
  dialog.TXT_EVENT->setText(QStringLiteral("any"));
  dialog.TXT_DEADLINE->setText(QStringLiteral("2"));
  QElapsedTimer clicked;
  clicked.start();
  QTest::mouseClick(dialog.CmdTest, Qt::LeftButton);
  // The click returns at once; the dialog answers while the test waits.
  QVERIFY2(clicked.elapsed() < 500, qPrintable(QString::number(clicked.elapsed())));
  QVERIFY(!dialog.CmdTest->isEnabled());
  QVERIFY(program.prompter.calls.isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(program.prompter.calls.size(), 1, 10000);
  const QString said = program.prompter.calls.front().text;
  QVERIFY2(said.contains(silent.display()) && said.contains(QStringLiteral("時間内に応答しません")),
           qPrintable(said));
  QVERIFY(dialog.CmdTest->isEnabled());
}

QTEST_MAIN(SharedStockDialogTest)
#include "sstock01_shared_stock_test.moc"
