// Two real copies of the start-up on one program folder: the second is
// refused and ends, the first runs on; a copy that was killed does not keep
// the next start out, even where its lock file can no longer be removed.
#include "core/kmenu_start_up.h"
#include "core/platform/single_copy_lock.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>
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

// A folder made read-only for the test's life. Root writes through every
// file mode, so as root the folder is bound onto itself and remounted
// read-only; elsewhere its write bits go.
class ReadOnlyFolder {
 public:
  ~ReadOnlyFolder() {
    if (mounted_) QProcess::execute("umount", {folder_});
    if (!folder_.isEmpty() && !mounted_) QFile::setPermissions(folder_, permissions_);
  }
  // False (with why) when this machine does not let the test do it.
  bool make(const QString& folder, QString& why) {
    folder_ = folder;
    if (::geteuid() != 0) {
      permissions_ = QFile::permissions(folder);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    } else {
      mounted_ = QProcess::execute("mount", {"--bind", folder, folder}) == 0;
      if (!mounted_) {
        why = QStringLiteral("no bind mount here (root without the right to mount)");
        return false;
      }
      if (QProcess::execute("mount", {"-o", "remount,ro,bind", folder}) != 0) {
        why = QStringLiteral("the bind mount cannot be made read-only here");
        return false;
      }
    }
    QFile probe(QDir(folder).filePath("probe"));
    if (probe.open(QIODevice::WriteOnly)) {
      why = QStringLiteral("the folder still takes new files");
      return false;
    }
    return true;
  }

 private:
  QString folder_;
  bool mounted_ = false;
  QFile::Permissions permissions_;
};

}  // namespace

class SingleCopyTest : public QObject {
  Q_OBJECT
 private slots:
  void secondCopyIsRefusedAndTheFirstRunsOn();
  void readOnlyFolderWithALeftLock_data();
  void readOnlyFolderWithALeftLock();
};

void SingleCopyTest::secondCopyIsRefusedAndTheFirstRunsOn() {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  // What the window layer does after a rebuild (here with no strip builder):
  // the settings then record the screen the strips fit.
  RunSettingsFollowUp(program.ctx);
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

void SingleCopyTest::readOnlyFolderWithALeftLock_data() {
  QTest::addColumn<bool>("holderRuns");
  QTest::newRow("holder killed: the next copy starts") << false;
  QTest::newRow("holder still running: refused") << true;
}

void SingleCopyTest::readOnlyFolderWithALeftLock() {
  QFETCH(bool, holderRuns);
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  BuildDefaultProbabilityData(program.ctx);
  const QString folder = program.folder.path();
  // Declared before the copies: they end before the folder is writable again.
  ReadOnlyFolder readOnly;

  Copy holder;
  holder.start(folder);
  QVERIFY2(holder.printed("ready"), qPrintable(holder.output));
  if (!holderRuns) {
    holder.process.kill();
    QVERIFY(holder.process.waitForFinished(10000));
  }
  QString why;
  if (!readOnly.make(folder, why)) QSKIP(qPrintable(why));
  QVERIFY(QFile::exists(program.path(kLockFileName)));

  Copy next;
  next.start(folder);
  if (holderRuns) {
    QVERIFY(next.process.waitForFinished(30000));
    next.output += QString::fromUtf8(next.process.readAllStandardOutput());
    QCOMPARE(next.process.exitCode(), 3);
    QVERIFY2(next.output.contains(QStringLiteral("２重起動はできません！")),
             qPrintable(next.output));
    QCOMPARE(holder.process.state(), QProcess::Running);
  } else {
    QVERIFY2(next.printed("ready"), qPrintable(next.output));
    QVERIFY2(!next.output.contains(QStringLiteral("２重起動")), qPrintable(next.output));
  }
}

QTEST_MAIN(SingleCopyTest)
#include "single_copy_test.moc"
