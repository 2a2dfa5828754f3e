// Two real copies of the start-up on one program folder: the second is
// refused and ends, the first runs on; a copy that was killed does not keep
// the next start out.
#include "core/platform/single_copy_lock.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

const QString kChild = QStringLiteral(POMU_TEST_CHILD_DIR "/kmenu_start_child");

// One started copy and everything it printed.
struct Copy {
  QProcess process;
  QString output;

  void start(const QString& folder) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kChild, {folder});
  }
  bool printed(const QString& line, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!output.split(u'\n').contains(line)) {
      if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) {
        output += QString::fromUtf8(process.readAllStandardOutput());
        return output.split(u'\n').contains(line);
      }
      process.waitForReadyRead(100);
      output += QString::fromUtf8(process.readAllStandardOutput());
    }
    return true;
  }
  ~Copy() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
};

}  // namespace

class SingleCopyTest : public QObject {
  Q_OBJECT
 private slots:
  void secondCopyIsRefusedAndTheFirstRunsOn();
};

void SingleCopyTest::secondCopyIsRefusedAndTheFirstRunsOn() {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  BuildDefaultProbabilityData(program.ctx);
  const QString folder = program.folder.path();

  Copy first;
  first.start(folder);
  QVERIFY2(first.printed("ready"), qPrintable(first.output));
  QVERIFY(QFile::exists(program.path(kLockFileName)));

  Copy second;
  second.start(folder);
  QVERIFY(second.process.waitForFinished(30000));
  second.output += QString::fromUtf8(second.process.readAllStandardOutput());
  QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.process.exitCode(), 3);
  QCOMPARE(
      second.output,
      QStringLiteral("message|%1|２重起動はできません！\nended\n").arg(int(MessageIcon::Error)));

  // The first copy is untouched: still running, and it said nothing more.
  QTest::qWait(200);
  QCOMPARE(first.process.state(), QProcess::Running);
  first.output += QString::fromUtf8(first.process.readAllStandardOutput());
  QCOMPARE(first.output, QStringLiteral("ready\n"));

  // Killed outright, it leaves its lock file behind; the next copy sees that
  // its holder is gone and starts.
  first.process.kill();
  QVERIFY(first.process.waitForFinished(10000));
  QVERIFY(QFile::exists(program.path(kLockFileName)));
  Copy third;
  third.start(folder);
  QVERIFY2(third.printed("ready"), qPrintable(third.output));
}

QTEST_MAIN(SingleCopyTest)
#include "single_copy_test.moc"
