// "pomurika --verify-log FOLDER" run as the operator runs it: the built
// program, with no display at all, on folders whose log was written by the
// program and then left alone, touched, or kept without a chain.
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/test_program.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <functional>

class VerifyLogCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void reportsAndExitsByVerdict();
};

namespace {

struct CommandCase {
  const char* name;
  std::function<void(TestProgram&)> touch;  // after three draws were logged
  int exitCode;
  QByteArray output;  // the start of standard output
};

}  // namespace

void VerifyLogCommandTest::reportsAndExitsByVerdict() {
  const CommandCase cases[] = {
      {"untouched", [](TestProgram&) {}, 0, "OK 3 records\n"},
      {"one byte changed",
       [](TestProgram& p) {
         QByteArray log = p.readFile(kLogFileName);
         log[kLogRecordSize + 9] = '3';
         p.writeFile(kLogFileName, log);
       },
       1, "MISMATCH record 2: "},
      {"no chain", [](TestProgram& p) { QVERIFY(QFile::remove(p.path(kLogChainFileName))); }, 2,
       "no chain: the log has 3 records"},
      {"a folder that is not there", [](TestProgram& p) { QVERIFY(p.folder.remove()); }, 2,
       "cannot verify: "},
  };
  // No display of any kind: the command must not need one.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));

  for (const CommandCase& c : cases) {
    TestProgram program;
    for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(program.ctx, n, 2, 0));
    c.touch(program);

    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"),
                  {QStringLiteral("--verify-log"), program.folder.path()});
    QVERIFY2(command.waitForFinished(30000), c.name);
    QCOMPARE(command.exitStatus(), QProcess::NormalExit);
    const QByteArray output = command.readAllStandardOutput();
    QVERIFY2(output.startsWith(c.output), qPrintable(QString::fromUtf8(c.name + (": " + output))));
    QVERIFY2(output.endsWith('\n') && output.count('\n') == 1, output.constData());
    QVERIFY2(command.exitCode() == c.exitCode,
             qPrintable(QStringLiteral("%1: exit %2").arg(c.name).arg(command.exitCode())));
    QCOMPARE(command.readAllStandardError(), QByteArray());
  }
}

QTEST_GUILESS_MAIN(VerifyLogCommandTest)
#include "verify_log_command_test.moc"
