// The log viewer of a counter that shares its stock: it lists the event's
// draws from every counter with their names, against the private cluster the
// CTest fixture started (POMU_PG_DIR), and a server that does not answer
// neither holds the window up nor goes unnamed.
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/record_file.h"
#include "shared_stock/shared_stock.h"
#include "support/test_program.h"
#include "ui/shared_counter.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>

using Counter = SharingCounter;

class SharedLogDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void eventListHasEveryCountersDrawsWithTheirNames();
  void aServerThatDoesNotAnswerIsNamedWithoutFreezing();
};

void SharedLogDialogTest::initTestCase() {
  // Never passes without the cluster: CTest's fixture sets the folder.
  QVERIFY2(!qEnvironmentVariable("POMU_PG_DIR").isEmpty(),
           "POMU_PG_DIR is not set: the test cluster did not start");
}

void SharedLogDialogTest::eventListHasEveryCountersDrawsWithTheirNames() {
  const QString event = QStringLiteral("log viewer; 'two' counters");
  Counter a(QStringLiteral("入口A"), ClusterServer(), event);
  Counter b(QStringLiteral("east \"B\""), ClusterServer(), event);
  QVERIFY(a.stock->publish(FactoryProbabilityData(), 6, true).ok());
  QVERIFY(b.stock->join().ok());
  QVERIFY(a.saveSettings() && b.saveSettings());
  for (Counter* counter : {&a, &a, &b, &a, &b})
    QVERIFY2(counter->draw(), qPrintable(counter->program.prompter.texts().join('\n')));
  const QStringList drewBy{QStringLiteral("入口A"), QStringLiteral("入口A"),
                           QStringLiteral("east \"B\""), QStringLiteral("入口A"),
                           QStringLiteral("east \"B\"")};
  a.program.prompter.clear();

  // A's own log holds its three draws; its viewer lists all five, in the
  // event's order, numbered 1 to 5, each with the counter that drew it.
  QCOMPARE(a.program.readFile(kLogFileName).size(), 3 * kLogRecordSize);
  PMCHK02 dialog(a.program.ctx);
  QTRY_COMPARE(dialog.LabelVerdict->text(),
               QStringLiteral("イベント「%1」（全カウンター） 検証OK: 5件").arg(event));
  QCOMPARE(dialog.rowCount(), 5);
  for (int row = 0; row < 5; ++row) {
    const QString line = dialog.line(row);
    QVERIFY2(line.endsWith(QStringLiteral("  ") + drewBy[row]), qPrintable(line));
    QCOMPARE(line.left(6).trimmed().toInt(), row + 1);
  }
  QVERIFY(a.program.prompter.calls.isEmpty());

  // The CSV is the event's: the log's five fields, then the counter, quoted.
  a.program.prompter.yesNoAnswers = {true};
  a.program.prompter.fileAnswers = {a.program.path(QStringLiteral("event"))};
  QTest::mouseClick(dialog.CmdTXT, Qt::LeftButton);
  const QList<QByteArray> csv = a.program.readFile(QStringLiteral("event.CSV")).split('\n');
  QCOMPARE(csv.size(), 6);  // five lines and the empty rest after the last
  QVERIFY2(
      csv[0].startsWith("\"1     \",") && csv[0].endsWith(",\"" + EncodeCp932(drewBy[0]) + "\"\r"),
      csv[0].constData());
  QVERIFY2(csv[2].endsWith(",\"east \"\"B\"\"\"\r"), csv[2].constData());

  // The event's record is not cleared from a counter; its own log stays too.
  a.program.prompter.clear();
  a.program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdC, Qt::LeftButton);
  QVERIFY(a.program.prompter.texts().last().startsWith(
      QStringLiteral("在庫を共有している間は、ログをクリアできません。")));
  QCOMPARE(dialog.rowCount(), 5);
  QCOMPARE(a.program.readFile(kLogFileName).size(), 3 * kLogRecordSize);
  PgSession check(ClusterServer());
  QCOMPARE(VerifyEventChain(check, event).records, 5);
}

void SharedLogDialogTest::aServerThatDoesNotAnswerIsNamedWithoutFreezing() {
  SilentServer silent;
  QVERIFY(silent.port > 0);
  const ServerAddress server = silent.address();
  const QString name = QStringLiteral("127.0.0.1:%1/pomu").arg(silent.port);

  // Opened and closed at once: neither waits for the server.
  QElapsedTimer timer;
  timer.start();
  {
    Counter gone(QStringLiteral("A"), server, QStringLiteral("fair"));
    QVERIFY(gone.saveSettings());
    PMCHK02 dialog(gone.program.ctx);
    QVERIFY(dialog.LabelVerdict->text().contains(name));
  }
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

  Counter a(QStringLiteral("A"), server, QStringLiteral("fair"));
  QVERIFY(a.saveSettings());
  timer.restart();
  PMCHK02 dialog(a.program.ctx);
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
  // The window answers while the connection waits.
  QTest::qWait(300);
  QVERIFY(a.program.prompter.calls.isEmpty());
  // Within the connect timeout: one message with the server and libpq's cause.
  QTRY_VERIFY_WITH_TIMEOUT(!a.program.prompter.calls.isEmpty(), 15000);
  const QString message = a.program.prompter.texts().join('\n');
  QVERIFY2(message.startsWith(QStringLiteral("共有在庫のサーバー %1 に接続できません。").arg(name)),
           qPrintable(message));
  QVERIFY2(
      message.contains(QStringLiteral("原因: ")) && message.contains(QStringLiteral("timeout")),
      qPrintable(message));
  QCOMPARE(dialog.rowCount(), 0);
  QVERIFY(dialog.LabelVerdict->text().contains(name));
}

QTEST_MAIN(SharedLogDialogTest)
#include "pmchk02_shared_log_test.moc"
