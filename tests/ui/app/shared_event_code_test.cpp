// The winning-status table of a counter that shares its stock: the counts
// and the 検証コード are the event's, read without holding the table up, and
// the code it shows is the one "pomurika --verify-log --event NAME --expect
// CODE" accepts. Against the private cluster the CTest fixture started.
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "screens/hithyo_status_table.h"
#include "shared_stock/shared_stock.h"
#include "ui/shared_counter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QtTest>

namespace {

// The event as it is now on the server, as a check of its own reads it.
EventSummary EventNow(const QString& event) {
  PgSession session(ClusterServer());
  QString cause;
  bool missing = false;
  const std::optional<EventSummary> summary = ReadEventSummary(session, event, cause, missing);
  if (!summary) qFatal("the event cannot be read: %s", qPrintable(cause));
  return *summary;
}

// The drawn counts the page shows in its 当選 column, added up.
qint64 DrawnOnPage(const HITHYO& table, int kinds) {
  qint64 sum = 0;
  for (int i = 0; i < kinds; ++i) {
    bool ok = false;
    sum += table.Drawn[i]->text().toLongLong(&ok);
    if (!ok) return -1;
  }
  return sum;
}

// Runs "pomurika --verify-log --event NAME FOLDER --expect CODE" with no display.
struct CommandRun {
  int exitCode = -1;
  QByteArray output;
};
CommandRun VerifyEvent(const QString& folder, const QString& event, const QString& code) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // the English lines
  QProcess command;
  command.setProcessEnvironment(environment);
  command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"),
                {QStringLiteral("--verify-log"), QStringLiteral("--event"), event, folder,
                 QStringLiteral("--expect"), code});
  if (!command.waitForFinished(30000) || command.exitStatus() != QProcess::NormalExit) return {};
  return {command.exitCode(), command.readAllStandardOutput()};
}

}  // namespace

class SharedEventCodeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tableShowsTheEventsCountsAndTheCodeTheCommandChecks();
  void aServerThatDoesNotAnswerLeavesTheMirrorOnTheTableAndSaysSo();
};

void SharedEventCodeTest::initTestCase() {
  // Never passes without the cluster: CTest's fixture sets the folder.
  QVERIFY2(!qEnvironmentVariable("POMU_PG_DIR").isEmpty(),
           "POMU_PG_DIR is not set: the test cluster did not start");
}

void SharedEventCodeTest::tableShowsTheEventsCountsAndTheCodeTheCommandChecks() {
  const QString event = QStringLiteral("status; 'table' \"code\"");
  SharingCounter a(QStringLiteral("A"), ClusterServer(), event);
  SharingCounter b(QStringLiteral("B"), ClusterServer(), event);
  QVERIFY(a.stock->publish(FactoryProbabilityData(), 6, true).ok());
  QVERIFY(b.stock->join().ok());
  QVERIFY(a.saveSettings() && b.saveSettings());
  // A draws twice, then B three times: A's mirror is two draws in, its own
  // log two records long, the event five draws in.
  for (SharingCounter* counter : {&a, &a, &b})
    QVERIFY2(counter->draw(), qPrintable(counter->program.prompter.texts().join('\n')));
  const QString notedEarlier = EventNow(event).code();
  QVERIFY(b.draw() && b.draw());
  const EventSummary now = EventNow(event);
  QCOMPARE(now.drawn, 5);
  const QString ownCode = LogChainHeadCode(a.program.path(kLogFileName));
  QVERIFY(ownCode.endsWith(QStringLiteral("-2")));

  HITHYO table(a.program.ctx, false);
  // At once: A's mirror, and where the event's counts are coming from.
  QCOMPARE(table.shownStock(), a.program.ctx.prob);
  QCOMPARE(DrawnOnPage(table, 6), 2);
  QVERIFY2(table.LabelCode->text().contains(ClusterServer().display()) &&
               table.LabelCode->text().contains(QStringLiteral("読み込み中")),
           qPrintable(table.LabelCode->text()));
  // Then the event's, and its code, not A's own log's.
  QTRY_VERIFY_WITH_TIMEOUT(table.eventRead(), 10000);
  QCOMPARE(table.shownStock(), now.stock);
  QCOMPARE(DrawnOnPage(table, 6), 5);
  QCOMPARE(table.LabelCode->text(),
           QStringLiteral("検証コード %1（イベント「%2」）").arg(now.code(), event));
  QVERIFY(!table.LabelCode->isHidden());
  QVERIFY(now.code() != ownCode);
  QVERIFY(now.code().endsWith(QStringLiteral("-5")));
  QVERIFY(a.program.prompter.calls.isEmpty());

  // The code on the table is the one the event's chain leads to; an older
  // one, or A's own, is not.
  struct Case {
    const char* name;
    QString code;
    int exitCode;
    QByteArray output;  // the start of standard output
  };
  const Case cases[] = {
      {"the code on the table", QStringLiteral("検証コード ") + now.code().toUpper(), 0,
       "OK 5 records, code " + now.code().toLatin1()},
      {"a code noted two draws before", notedEarlier, 1,
       "MISMATCH code: the event's chain leads to " + now.code().toLatin1() + ", not " +
           notedEarlier.toLatin1()},
      {"the counter's own log's code", ownCode, 1,
       "MISMATCH code: the event's chain leads to " + now.code().toLatin1()},
  };
  for (const Case& c : cases) {
    const CommandRun run = VerifyEvent(a.program.folder.path(), event, c.code);
    QVERIFY2(run.exitCode == c.exitCode && run.output.startsWith(c.output),
             qPrintable(QStringLiteral("%1: exit %2, %3")
                            .arg(QLatin1String(c.name))
                            .arg(run.exitCode)
                            .arg(QString::fromUtf8(run.output))));
  }
}

void SharedEventCodeTest::aServerThatDoesNotAnswerLeavesTheMirrorOnTheTableAndSaysSo() {
  SilentServer silent;
  QVERIFY(silent.port > 0);
  SharingCounter a(QStringLiteral("A"), silent.address(), QStringLiteral("fair"));
  QVERIFY(a.saveSettings());
  a.program.ctx.prob.DrawnCount[5] = 7;
  a.program.ctx.prob.RemainingCount -= 7;

  // Opened and closed at once: neither waits for the server.
  QElapsedTimer timer;
  timer.start();
  { HITHYO closedAtOnce(a.program.ctx, false); }
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

  timer.restart();
  HITHYO table(a.program.ctx, false);
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
  QCOMPARE(DrawnOnPage(table, 6), 7);
  // The table answers while the connection waits.
  QTest::qWait(300);
  QVERIFY(!table.eventRead());
  QVERIFY2(table.LabelCode->text().contains(silent.display()), qPrintable(table.LabelCode->text()));

  // Within the connect timeout: the server and the cause (in Japanese before
  // libpq's words) where the code goes, over the mirror's counts, and no
  // message box over the audience's page.
  QTRY_VERIFY_WITH_TIMEOUT(table.eventRead(), 15000);
  const QString line = table.LabelCode->text();
  QVERIFY2(
      line.startsWith(
          QStringLiteral("サーバー %1 を読めません。このカウンターが最後に見た在庫です。\n原因: ")
              .arg(silent.display())) &&
          line.contains(QStringLiteral("サーバーが時間内に応答しません")),
      qPrintable(line));
  QVERIFY(!line.contains(QStringLiteral("検証コード")));
  QCOMPARE(table.shownStock(), a.program.ctx.prob);
  QCOMPARE(DrawnOnPage(table, 6), 7);
  QVERIFY(a.program.prompter.calls.isEmpty());

  // A socket folder's long name and libpq's long cause end before the key
  // hint instead of running under it and off the page.
  const ServerAddress far{QStringLiteral("/nonexistent/") + QString(120, QLatin1Char('x')), 5432,
                          QStringLiteral("pomu"), QStringLiteral("pomu_admin")};
  SharingCounter b(QStringLiteral("B"), far, QStringLiteral("fair"));
  b.program.ctx.env.Screen1KeyHint = -1;
  QVERIFY(b.saveSettings());
  HITHYO farTable(b.program.ctx, false);
  QTRY_VERIFY_WITH_TIMEOUT(farTable.eventRead(), 15000);
  QVERIFY(farTable.LabelCode->text().startsWith(QStringLiteral("サーバー /nonexistent/xxx")));
  QVERIFY(!farTable.Label1->isHidden());
  QVERIFY2(farTable.LabelCode->geometry().right() < farTable.Label1->geometry().left(),
           qPrintable(farTable.LabelCode->text()));
}

QTEST_MAIN(SharedEventCodeTest)
#include "shared_event_code_test.moc"
