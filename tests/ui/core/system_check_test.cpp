// The system check and the starting of other programs.
#include "core/platform/system_check.h"
#include "core/platform/program_starter.h"
#include "support/fake_platform.h"
#include "support/test_program.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

class SystemCheckTest : public QObject {
  Q_OBJECT
 private slots:
  void windowsVersions_data();
  void windowsVersions();
  void verdicts_data();
  void verdicts();
  void thisSystemRuns();
  void commandLinesStartWithoutAShell();
};

// Volume-mixer command by version: 5.1 and 5.2 get the sndvol32 line; 6.0, 6.1, 6.3 and 10.0 get
// the sndvol line; 5.0, 5.3 and 4.0 get nothing.
void SystemCheckTest::windowsVersions_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<int>("minor");
  QTest::addColumn<QString>("command");  // empty: not supported
  const QString old = QStringLiteral("\\windows\\system32\\sndvol32.exe /s");
  const QString current = QStringLiteral("\\windows\\system32\\sndvol.exe /s");
  QTest::newRow("2000") << 5 << 0 << QString();
  QTest::newRow("XP") << 5 << 1 << old;
  QTest::newRow("XP 64 / Server 2003") << 5 << 2 << old;
  QTest::newRow("5.3") << 5 << 3 << QString();
  QTest::newRow("NT 4") << 4 << 0 << QString();
  QTest::newRow("Vista") << 6 << 0 << current;
  QTest::newRow("7") << 6 << 1 << current;
  QTest::newRow("8.1") << 6 << 3 << current;
  QTest::newRow("10") << 10 << 0 << current;
}

void SystemCheckTest::windowsVersions() {
  QFETCH(int, major);
  QFETCH(int, minor);
  QFETCH(QString, command);
  // value_or turns an absent command into an empty string, so the unsupported rows compare equal
  // to QString().
  QCOMPARE(WindowsVolumeCommand(major, minor).value_or(QString()), command);
}

void SystemCheckTest::verdicts_data() {
  QTest::addColumn<int>("verdict");
  QTest::addColumn<int>("result");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("supported") << int(SystemCheck::Verdict::Supported) << -1 << QStringList();
  QTest::newRow("unsupported") << int(SystemCheck::Verdict::Unsupported) << 0
                               << QStringList{"Windows 10/8/7/VISTA に対応です！"};
  QTest::newRow("query failed") << int(SystemCheck::Verdict::QueryFailed) << 0 << QStringList();
}

// The fake query returns a fixed verdict and command. Only Supported gives -1 and stores the
// command; Unsupported shows one message, QueryFailed shows none, and both return 0 with the
// command left empty. Since -1 is true and 0 is false, the ternary below picks the expected
// command.
void SystemCheckTest::verdicts() {
  QFETCH(int, verdict);
  QFETCH(int, result);
  QFETCH(QStringList, messages);
  TestProgram program;
  FakeSystemQuery system;
  system.result = {SystemCheck::Verdict(verdict), QStringLiteral("\"/usr/bin/mixer\" sound"), {}};
  QCOMPARE(int(CheckOperatingSystem(program.ctx, system)), result);
  QCOMPARE(program.prompter.texts(), messages);
  QCOMPARE(program.ctx.run.VolumeCommand,
           result ? QStringLiteral("\"/usr/bin/mixer\" sound") : QString());
}

// On the real host the check must pass silently and store the same mixer command that
// FindDesktopMixerCommand finds.
void SystemCheckTest::thisSystemRuns() {
  TestProgram program;
  const HostSystemQuery host;
  QCOMPARE(int(CheckOperatingSystem(program.ctx, host)), -1);
  QCOMPARE(program.prompter.texts(), QStringList());
  QCOMPARE(program.ctx.run.VolumeCommand, FindDesktopMixerCommand());
  // The system is named as it names itself, for the main window's title line.
  QCOMPARE(program.ctx.run.SystemName, QSysInfo::prettyProductName());
  QVERIFY(!program.ctx.run.SystemName.isEmpty());
  // The title line is the fixed program name line followed by the system's own name.
  QCOMPARE(ProgramNameLine(program.ctx.run.SystemName),
           "POMURIKA Ver6.11 for " + QSysInfo::prettyProductName());
}

// An empty command line and a missing program both make start return false.
void SystemCheckTest::commandLinesStartWithoutAShell() {
  QTemporaryDir folder;
  const QString marker = folder.filePath("marker");
  DetachedProgramStarter starter;
  QVERIFY(!starter.start(QString()));
  QVERIFY(!starter.start(folder.filePath("no such program")));
  // The words after the program are its arguments, never shell syntax.
  QVERIFY(starter.start(QStringLiteral("\"/usr/bin/touch\" \"%1\"").arg(marker)));
  // Polls, because the detached program may run only after start has returned.
  QTRY_VERIFY(QFile::exists(marker));
  QVERIFY(QFile::remove(marker));
  // With no shell, the ";" and "touch" reach echo as plain arguments, so no marker is made; the
  // wait leaves a wrongly started touch time to show itself.
  QVERIFY(starter.start(QStringLiteral("/bin/echo ; touch \"%1\"").arg(marker)));
  QTest::qWait(300);
  QVERIFY(!QFile::exists(marker));
}

QTEST_MAIN(SystemCheckTest)
#include "system_check_test.moc"
