// A kill cannot show a missing flush: the page cache keeps what was written.
// So the system calls of one draw are traced and their order checked: the
// journal step (which holds the stock, the record and the chain line) is on
// disk before any of the three files is touched, then the log record is
// written and flushed, then its chain line, then the stock is replaced, and
// only then does the child say the draw is made.
#include "engine/data_files.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <vector>

namespace {

struct Call {
  QString name;          // "write", "sync", "rename", "unlink", "report"
  QString path;          // the file, the folder, or a rename's target
  QString from;          // a rename's source
  int opened = -1;       // which open a write or sync went through
  bool unnamed = false;  // through a file opened with O_TMPFILE (named later by a link)
};

// Lines such as
//   1234  openat(AT_FDCWD, "/f/KAKURITU.REC.aBc123", O_WRONLY|O_CREAT, 0666) = 5
//   1234  fdatasync(5) = 0
std::vector<Call> ParseTrace(const QString& text) {
  static const QRegularExpression line(QStringLiteral(R"(^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+))"));
  static const QRegularExpression quoted(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
  struct Open {
    QString path;
    int id;
    bool unnamed;
  };
  std::map<int, Open> open;
  int opens = 0;
  std::vector<Call> calls;
  for (const QString& raw : text.split(u'\n')) {
    const QRegularExpressionMatch m = line.match(raw);
    if (!m.hasMatch()) continue;
    const QString name = m.captured(1);
    const QString args = m.captured(2);
    const int result = m.captured(3).toInt();
    QStringList strings;
    for (auto it = quoted.globalMatch(args); it.hasNext();) strings << it.next().captured(1);
    const int fd = args.section(u',', 0, 0).toInt();
    const Open& through = open[fd];
    if (name == QLatin1String("openat") && result >= 0 && !strings.isEmpty()) {
      open[result] = {strings[0], ++opens, args.contains(QLatin1String("O_TMPFILE"))};
    } else if (name == QLatin1String("close")) {
      open.erase(fd);
    } else if (result < 0) {
      continue;
    } else if (name == QLatin1String("write") || name == QLatin1String("pwrite64")) {
      calls.push_back({fd == 1 ? QStringLiteral("report") : QStringLiteral("write"),
                       through.path,
                       {},
                       through.id,
                       through.unnamed});
    } else if (name == QLatin1String("fsync") || name == QLatin1String("fdatasync")) {
      calls.push_back({QStringLiteral("sync"), through.path, {}, through.id, through.unnamed});
    } else if (name.startsWith(QLatin1String("rename")) && strings.size() == 2) {
      calls.push_back({QStringLiteral("rename"), strings[1], strings[0]});
    } else if (name.startsWith(QLatin1String("unlink")) && !strings.isEmpty()) {
      calls.push_back({QStringLiteral("unlink"), strings[0], {}});
    }
  }
  return calls;
}

TEST(DrawSyscallOrder, EverythingIsOnDiskBeforeTheDrawIsTold) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed (scripts/deps.sh installs it)";

  TestProgram program;
  QTemporaryDir folder(QStringLiteral(POMU_TEST_CHILD_DIR "/draw_order_XXXXXX"));
  ASSERT_TRUE(folder.isValid());
  ProgramContext& ctx = program.ctx;
  ctx.programFolder = folder.path();
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  ctx.env.LogOn = -1;
  ASSERT_TRUE(SaveEnvironment(ctx));
  ctx.prob = FactoryProbabilityData();
  ASSERT_TRUE(SaveProbabilityData(ctx));
  // A log that exists: its append needs no new folder entry.
  program.writeFile(kLogFileName, QByteArray());
  ASSERT_TRUE(QFile::exists(ctx.filePath(kLogFileName)));

  const QString tracePath = ctx.filePath(QStringLiteral("trace.txt"));
  QProcess child;
  // A sanitized build's leak check cannot run under a tracer and would fail
  // the child at its exit; the draws it traces are the same without it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  child.setProcessEnvironment(environment);
  child.start(strace, {QStringLiteral("-f"), QStringLiteral("-o"), tracePath, QStringLiteral("-e"),
                       QStringLiteral("trace=openat,write,pwrite64,fsync,fdatasync,rename,"
                                      "renameat,renameat2,unlink,unlinkat,close"),
                       QStringLiteral(POMU_TEST_CHILD_DIR "/draw_loop_child"), folder.path(),
                       QStringLiteral("1")});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  ASSERT_TRUE(child.readAllStandardOutput().startsWith("1 "));

  QFile traceFile(tracePath);
  ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
  const std::vector<Call> calls = ParseTrace(QString::fromLocal8Bit(traceFile.readAll()));
  const QString dir = folder.path();
  const QString stock = ctx.filePath(kProbabilityFileName);
  const QString log = ctx.filePath(kLogFileName);
  const QString journal = ctx.filePath(kJournalFileName);
  const QString chain = ctx.filePath(kLogChainFileName);

  // The index of the first call from `from` on that matches, or -1.
  const auto find = [&](int from, const std::function<bool(const Call&)>& match) {
    if (from < 0) return -1;
    for (int i = from; i < static_cast<int>(calls.size()); ++i)
      if (match(calls[i])) return i;
    return -1;
  };
  const auto is = [](const char* name, const QString& path) {
    return [name, path](const Call& c) { return c.name == QLatin1String(name) && c.path == path; };
  };
  // The stock's temporary file: a hidden name of our own after it
  // (".KAKURITU.REC.pomu-save-XXXXXX"), or unnamed in its folder.
  const QString stockTempPrefix = dir + QStringLiteral("/.") + kProbabilityFileName + u'.';
  const auto isStockTemp = [&](const QString& path) { return path.startsWith(stockTempPrefix); };
  const auto isStockTempWrite = [&](const Call& c) {
    return c.name == QLatin1String("write") &&
           (isStockTemp(c.path) || (c.unnamed && c.path == dir));
  };

  const int journalWrite = find(0, is("write", journal));
  const int journalSync = find(journalWrite, is("sync", journal));
  const int stockWrite = find(0, isStockTempWrite);
  ASSERT_GE(stockWrite, 0) << "no write of a temporary stock file";
  const int stockRename = find(stockWrite, [&](const Call& c) {
    return c.name == QLatin1String("rename") && isStockTemp(c.from) && c.path == stock;
  });
  const int logWrite = find(journalSync, is("write", log));
  const int logSync = find(logWrite, is("sync", log));
  const int chainWrite = find(logSync, is("write", chain));
  const int chainSync = find(chainWrite, is("sync", chain));
  const int report = find(0, [](const Call& c) { return c.name == QLatin1String("report"); });

  EXPECT_GE(journalSync, 0) << "journal step written and flushed";
  EXPECT_LT(journalSync, stockWrite) << "the journal step is on disk before the stock";
  EXPECT_GE(stockRename, 0) << "stock: written to our temporary file, renamed";
  EXPECT_GE(logSync, 0) << "log record written and flushed after the journal step";
  EXPECT_GE(chainSync, 0) << "chain line written and flushed after the log record";
  ASSERT_GE(report, 0);
  EXPECT_GT(report, chainSync) << "the draw is told only when all of it is on disk";
  EXPECT_GT(report, stockRename) << "the draw is told only when the stock is replaced";
  // Neither log nor chain nor stock was written before the journal step was on disk.
  EXPECT_EQ(find(0, is("write", log)), logWrite);
  EXPECT_EQ(find(0, is("write", chain)), chainWrite);
  // Three flushes a draw: the journal, the log and the chain.
  int flushes = 0;
  for (int i = journalWrite; i < report; ++i)
    if (calls[i].name == QLatin1String("sync") && calls[i].path != dir) ++flushes;
  EXPECT_EQ(flushes, 3);
}

}  // namespace
