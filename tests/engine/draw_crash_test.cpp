// A draw killed at any moment leaves the stock, the log and its chain agreeing exactly:
// after the next start's replay, every draw the stock counts has its log
// record and no other record exists, and every draw the child told of is
// among them. The child draws in a loop in a folder on a real disk (where the
// flushes do something) and is killed with SIGKILL at random moments.
// POMU_DRAW_CRASH_KILLS sets the number of kills (150 by default; 1000 or
// more for a long run).
#include "engine/data_files.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Drawn {
  int drawNo;
  int kindNo;
};

std::vector<Drawn> ParseTold(const QByteArray& output) {
  std::vector<Drawn> told;
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 2) told.push_back({parts[0].toInt(), parts[1].toInt()});
  }
  return told;
}

std::vector<Drawn> ReadLog(const QByteArray& bytes) {
  std::vector<Drawn> records;
  for (qsizetype at = 0; at + kLogRecordSize <= bytes.size(); at += kLogRecordSize)
    records.push_back({bytes.mid(at, 6).trimmed().toInt(), bytes.mid(at + 6, 2).trimmed().toInt()});
  return records;
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Sum(const std::array<qint32, 12>& counts) {
  return std::accumulate(counts.begin(), counts.end(), 0);
}

int KillCount() {
  const char* text = std::getenv("POMU_DRAW_CRASH_KILLS");
  const int kills = text ? std::atoi(text) : 0;
  return kills > 0 ? kills : 150;
}

TEST(DrawCrash, StockAndLogAgreeAfterEveryKill) {
  TestProgram program;
  // Under the build folder: a real disk, not memory, so that a missing flush
  // would show as a lost record rather than be hidden by the page cache.
  QTemporaryDir folder(QStringLiteral(POMU_TEST_CHILD_DIR "/draw_crash_XXXXXX"));
  ASSERT_TRUE(folder.isValid());
  ProgramContext& ctx = program.ctx;
  ctx.programFolder = folder.path();
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  ctx.env.LogOn = -1;
  ASSERT_TRUE(SaveEnvironment(ctx));
  ctx.prob = FactoryProbabilityData();
  for (int i = 0; i < 6; ++i) ctx.prob.SetCount[i] = 1000000;
  ctx.prob.TotalCount = ctx.prob.RemainingCount = 6000000;
  ASSERT_TRUE(SaveProbabilityData(ctx));
  const QString dataPath = ctx.filePath(kProbabilityFileName);
  const QString logPath = ctx.filePath(kLogFileName);

  std::mt19937 rng(500);
  std::uniform_int_distribution<int> delayMicroseconds(30000, 180000);
  ProbabilityData before;
  ASSERT_TRUE(ReadProbabilityFile(dataPath, before));
  int killsWithDraws = 0;
  int drawsNotTold = 0;

  const int kills = KillCount();
  for (int kill = 0; kill < kills; ++kill) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("POMU_TELL_READY"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(POMU_TEST_CHILD_DIR "/draw_loop_child"), {folder.path()});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    // The delay counts from the first draw's start, not from the process's:
    // a slow start (a sanitized build, a loaded machine) would eat it.
    ASSERT_TRUE(child.waitForReadyRead(60000)) << "kill " << kill << ": the child never got ready";
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(rng)));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before it was killed";
    ASSERT_EQ(child.readAllStandardError(), QByteArray()) << "kill " << kill;
    const std::vector<Drawn> told = ParseTold(child.readAllStandardOutput());

    // The next start settles what the kill left.
    ctx.run = RuntimeValues{};
    ctx.run.LogPath = logPath;
    ASSERT_TRUE(ReplayJournal(ctx)) << "kill " << kill;
    ASSERT_TRUE(program.prompter.calls.isEmpty()) << "kill " << kill;

    // The stock reads back and holds every draw the child finished, and at
    // most the one it was killed in besides.
    ProbabilityData after;
    ASSERT_TRUE(ReadProbabilityFile(dataPath, after)) << "kill " << kill;
    const int drawnBefore = Sum(before.DrawnCount);
    const int drawnAfter = Sum(after.DrawnCount);
    ASSERT_EQ(after.RemainingCount, after.TotalCount - drawnAfter);
    for (size_t i = 0; i < told.size(); ++i)
      ASSERT_EQ(told[i].drawNo, drawnBefore + static_cast<int>(i) + 1) << "kill " << kill;
    const int toldLast = drawnBefore + static_cast<int>(told.size());
    ASSERT_TRUE(drawnAfter == toldLast || drawnAfter == toldLast + 1)
        << "kill " << kill << ": " << drawnAfter << " drawn, " << toldLast << " told";

    // The log is exactly the stock: one whole record per draw counted, in
    // order, each kind as often as the stock counts it, the told draws with
    // their kinds.
    const QByteArray logBytes = ReadWholeFile(logPath);
    ASSERT_EQ(logBytes.size(), static_cast<qsizetype>(drawnAfter) * kLogRecordSize)
        << "kill " << kill << ": " << drawnAfter << " draws counted";
    const std::vector<Drawn> log = ReadLog(logBytes);
    std::array<qint32, 12> kindsLogged{};
    for (size_t i = 0; i < log.size(); ++i) {
      ASSERT_EQ(log[i].drawNo, static_cast<int>(i) + 1) << "kill " << kill;
      ASSERT_TRUE(log[i].kindNo >= 1 && log[i].kindNo <= 12) << "kill " << kill;
      ++kindsLogged[log[i].kindNo - 1];
    }
    ASSERT_EQ(kindsLogged, after.DrawnCount) << "kill " << kill;
    for (const Drawn& d : told) ASSERT_EQ(log[d.drawNo - 1].kindNo, d.kindNo) << "kill " << kill;
    // And the chain is exactly the log: a line for every record, none more.
    const ChainVerdict verdict = VerifyLogChainFiles(logPath);
    ASSERT_EQ(verdict.status, ChainStatus::Ok)
        << "kill " << kill << ": " << ChainVerdictReport(verdict).toStdString();
    ASSERT_EQ(verdict.records, drawnAfter) << "kill " << kill;

    if (drawnAfter > drawnBefore) ++killsWithDraws;
    if (drawnAfter == toldLast + 1) ++drawsNotTold;
    before = after;
  }
  std::printf("%d kills, %d of them after draws; %d draws made but not told; %d draws in all\n",
              kills, killsWithDraws, drawsNotTold, Sum(before.DrawnCount));
  // Most kills must land while the child draws, or the test proves nothing.
  EXPECT_GT(killsWithDraws, kills / 2);
}

}  // namespace
