// A draw killed at any moment loses at most its own log record, never the
// draw: the child draws in a loop and is killed with SIGKILL at random moments.
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "support/memory_folder.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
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

TEST(DrawCrash, KilledAtRandomMomentsLosesNoDraw) {
  TestProgram program;
  QTemporaryDir folder(MemoryFolderTemplate());
  ASSERT_TRUE(folder.isValid());
  ProgramContext& ctx = program.ctx;
  ctx.programFolder = folder.path();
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
  std::uniform_int_distribution<int> delayMicroseconds(0, 25000);
  ProbabilityData before;
  ASSERT_TRUE(ReadProbabilityFile(dataPath, before));
  std::vector<Drawn> logBefore;
  int killsWithDraws = 0;
  int drawsNotTold = 0;
  int recordsLost = 0;

  const int kills = 500;
  for (int kill = 0; kill < kills; ++kill) {
    QProcess child;
    child.start(QStringLiteral(POMU_TEST_CHILD_DIR "/draw_loop_child"), {folder.path()});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(rng)));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before it was killed";
    ASSERT_EQ(child.readAllStandardError(), QByteArray()) << "kill " << kill;
    const std::vector<Drawn> told = ParseTold(child.readAllStandardOutput());

    // The drawing data read back, and hold every draw the child finished.
    ProbabilityData after;
    ASSERT_TRUE(ReadProbabilityFile(dataPath, after)) << "kill " << kill;
    const int drawnBefore = Sum(before.DrawnCount);
    const int drawnAfter = Sum(after.DrawnCount);
    ASSERT_EQ(after.RemainingCount, after.TotalCount - drawnAfter);
    for (size_t i = 0; i < told.size(); ++i)
      ASSERT_EQ(told[i].drawNo, drawnBefore + static_cast<int>(i) + 1) << "kill " << kill;
    const int toldLast = drawnBefore + static_cast<int>(told.size());
    // One more than told: the child was killed after the save, before it could tell.
    ASSERT_TRUE(drawnAfter == toldLast || drawnAfter == toldLast + 1)
        << "kill " << kill << ": " << drawnAfter << " drawn, " << toldLast << " told";
    std::array<int, 12> kindsTold{};
    for (const Drawn& d : told) ++kindsTold[d.kindNo - 1];
    int untoldKind = 0;
    for (int k = 0; k < 12; ++k) {
      const int extra = after.DrawnCount[k] - before.DrawnCount[k] - kindsTold[k];
      ASSERT_TRUE(extra == 0 || extra == 1) << "kill " << kill << ", kind " << k + 1;
      if (extra == 1) untoldKind = k + 1;
    }

    // The log holds a whole record for each draw told, with its number and
    // kind, and at most the record of the draw in progress besides.
    const QByteArray logBytes = ReadWholeFile(logPath);
    ASSERT_EQ(logBytes.size() % kLogRecordSize, 0) << "kill " << kill;
    const std::vector<Drawn> log = ReadLog(logBytes);
    ASSERT_GE(log.size(), logBefore.size() + told.size()) << "kill " << kill;
    for (size_t i = 0; i < told.size(); ++i) {
      const Drawn& record = log[logBefore.size() + i];
      ASSERT_EQ(record.drawNo, told[i].drawNo) << "kill " << kill;
      ASSERT_EQ(record.kindNo, told[i].kindNo) << "kill " << kill;
    }
    const size_t extraRecords = log.size() - logBefore.size() - told.size();
    ASSERT_LE(extraRecords, 1u) << "kill " << kill;
    if (extraRecords == 1) {
      ASSERT_EQ(drawnAfter, toldLast + 1) << "a record without its draw, kill " << kill;
      ASSERT_EQ(log.back().drawNo, drawnAfter);
      ASSERT_EQ(log.back().kindNo, untoldKind);
    }
    const int drawsMade = drawnAfter - drawnBefore;
    const int recordsMade = static_cast<int>(log.size() - logBefore.size());
    ASSERT_TRUE(recordsMade == drawsMade || recordsMade == drawsMade - 1) << "kill " << kill;

    if (drawsMade > 0) ++killsWithDraws;
    if (drawnAfter == toldLast + 1) ++drawsNotTold;
    recordsLost += drawsMade - recordsMade;
    before = after;
    logBefore = log;
  }
  std::printf(
      "%d kills, %d of them after draws; %d draws made but not told, %d log records lost; "
      "%d draws in all\n",
      kills, killsWithDraws, drawsNotTold, recordsLost, Sum(before.DrawnCount));
  // Most kills must land while the child draws, or the test proves nothing.
  EXPECT_GT(killsWithDraws, kills / 2);
}

}  // namespace
