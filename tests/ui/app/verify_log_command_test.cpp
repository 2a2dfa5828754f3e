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
  void refusesACodeThatIsNotOne();
};

namespace {

struct CommandCase {
  const char* name;
  std::function<void(TestProgram&)> touch;  // after three draws were logged
  int exitCode;
  QByteArray output;  // the start of standard output
  // "--expect CODE", with the code noted after the three draws; empty: none.
  std::function<QString(const QString& noted)> expect = {};
};

// The log and chain as someone who holds the laptop could leave them: the
// last record and its chain line taken off, which verifies as OK.
void RemoveLastRecord(TestProgram& p) {
  QByteArray log = p.readFile(kLogFileName);
  log.chop(kLogRecordSize);
  p.writeFile(kLogFileName, log);
  QByteArray chain = p.readFile(kLogChainFileName);
  chain.chop(1);
  chain.truncate(chain.lastIndexOf('\n') + 1);
  p.writeFile(kLogChainFileName, chain);
}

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
      {"the code noted", [](TestProgram&) {}, 0, "OK 3 records, code ",
       [](const QString& noted) { return QStringLiteral("検証コード ") + noted.toUpper(); }},
      {"the last record taken off with its line", RemoveLastRecord, 1,
       "MISMATCH code: ", [](const QString& noted) { return noted; }},
      {"a record added after the code", [](TestProgram& p) { WriteLogRecord(p.ctx, 4, 1, 0); }, 1,
       "MISMATCH code: ", [](const QString& noted) { return noted; }},
      {"a changed record beside the code",
       [](TestProgram& p) {
         QByteArray log = p.readFile(kLogFileName);
         log[9] = '3';
         p.writeFile(kLogFileName, log);
       },
       1, "MISMATCH record 1: ", [](const QString& noted) { return noted; }},
      {"no chain beside the code",
       [](TestProgram& p) { QVERIFY(QFile::remove(p.path(kLogChainFileName))); }, 2,
       "no chain: ", [](const QString& noted) { return noted; }},
  };
  // No display of any kind: the command must not need one.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));

  for (const CommandCase& c : cases) {
    TestProgram program;
    for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(program.ctx, n, 2, 0));
    const QString noted = LogChainHeadCode(program.path(kLogFileName));
    QVERIFY(!noted.isEmpty());
    c.touch(program);

    QStringList arguments{QStringLiteral("--verify-log"), program.folder.path()};
    if (c.expect) arguments << QStringLiteral("--expect") << c.expect(noted);
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"), arguments);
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

// A code that is not one is a mistake in the command, not a verdict on the log.
void VerifyLogCommandTest::refusesACodeThatIsNotOne() {
  TestProgram program;
  QVERIFY(WriteLogRecord(program.ctx, 1, 2, 0));
  for (const QStringList& expect :
       {QStringList{QStringLiteral("--expect")}, QStringList{QStringLiteral("--expect"), "1a2b"},
        QStringList{QStringLiteral("--expect"), "zzzzzzzz-1"}}) {
    QProcess command;
    command.start(QStringLiteral(POMU_PROGRAM_DIR "/pomurika"),
                  QStringList{QStringLiteral("--verify-log"), program.folder.path()} + expect);
    QVERIFY(command.waitForFinished(30000));
    QCOMPARE(command.exitCode(), 2);
    QVERIFY(command.readAllStandardError().startsWith("usage: "));
  }
}

QTEST_GUILESS_MAIN(VerifyLogCommandTest)
#include "verify_log_command_test.moc"
