// Kills a process that saves "KAKURITU.REC" over and over at random moments,
// and checks after every kill that the file holds one whole record, the old
// or the new, and that the next run loads and saves it without a word.

#include "engine/data_files.h"
#include "engine/durable_file.h"
#include "engine/record_file.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

constexpr int kKills = 200;

QByteArray CrashRecordBytes(const ProbabilityData& p) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, p);
  return writer.bytes();
}

// Two stocks that differ in counts and probabilities: the factory stock and
// the same after a miss and a third prize were drawn.
ProbabilityData AfterTwoDraws() {
  ProbabilityData p = FactoryProbabilityData();
  p.DrawnCount[5] = 1;
  p.DrawnCount[2] = 1;
  RecomputeProbabilities(p, 6, 0);
  p.CurrentDrawNo = 3;
  return p;
}

// Reads count lines of the child's output, one per completed save.
bool WaitForSaves(QProcess& process, int count) {
  while (count > 0) {
    if (process.canReadLine()) {
      process.readLine();
      --count;
    } else if (!process.waitForReadyRead(10000)) {
      return false;
    }
  }
  return true;
}

// How long one save takes on this disk. Flushing may take a millisecond or a
// hundred; kill moments spread over a few saves whatever it is.
std::chrono::microseconds MeasureSaveTime(const QString& child, const QStringList& args) {
  QProcess process;
  process.start(child, args);
  constexpr int kSaves = 20;
  std::chrono::microseconds perSave{0};
  if (WaitForSaves(process, 1)) {
    const auto start = std::chrono::steady_clock::now();
    if (WaitForSaves(process, kSaves))
      perSave = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start) /
                kSaves;
  }
  process.kill();
  process.waitForFinished(10000);
  return perSave;
}

QStringList CrashFilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(SaveCrash, EveryKillLeavesTheOldOrTheNewStock) {
  const ProbabilityData first = FactoryProbabilityData();
  const ProbabilityData second = AfterTwoDraws();
  const QByteArray firstBytes = CrashRecordBytes(first);
  const QByteArray secondBytes = CrashRecordBytes(second);
  ASSERT_NE(firstBytes, secondBytes);

  // The two records the child alternates between live outside the program
  // folder, so that folder holds nothing but what the saves leave behind.
  QTemporaryDir sources;
  ASSERT_TRUE(sources.isValid());
  const QString firstPath = sources.filePath("first.rec");
  const QString secondPath = sources.filePath("second.rec");
  ASSERT_TRUE(WriteFileDurably(firstPath, firstBytes));
  ASSERT_TRUE(WriteFileDurably(secondPath, secondBytes));

  TestProgram program;
  program.ctx.env.KindCount = 6;
  program.ctx.prob = first;
  ASSERT_TRUE(SaveProbabilityData(program.ctx));
  const QString folder = program.folder.path();
  const QString child = QStringLiteral(POMU_TEST_CHILD_DIR "/save_loop_child");

  const QStringList args{folder, firstPath, secondPath};
  const std::chrono::microseconds saveTime = MeasureSaveTime(child, args);
  ASSERT_GT(saveTime.count(), 0) << "the child did not save in a loop";

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "kill-delay seed " << seed << ", one save " << saveTime.count()
                                  << " microseconds");
  std::mt19937 rng(seed);
  // Delays across three saves land anywhere in the write, the flushes and
  // the rename, and leave either record as the last one saved.
  std::uniform_int_distribution<qint64> delayMicroseconds(0, 3 * saveTime.count());

  int foundFirst = 0;
  int foundSecond = 0;
  int mostLeftovers = 0;
  qint64 savesCompleted = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    QProcess process;
    process.start(child, args);
    ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    // Wait for the first completed save: the run after a kill must be able to
    // save, whatever the kill left behind.
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    ASSERT_TRUE(process.canReadLine()) << "kill " << kill << ": the child saved nothing; it said "
                                       << process.readAllStandardError().toStdString();

    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(rng)));
    process.kill();  // SIGKILL
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit)
        << "kill " << kill
        << ": the child ended by itself: " << process.readAllStandardError().toStdString();

    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    savesCompleted += lines.last().toLongLong() + 1;

    const QByteArray bytes = program.readFile(kProbabilityFileName);
    ProbabilityData read;
    RecordReadError error;
    ASSERT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), read, &error))
        << "kill " << kill << ": torn file, value " << error.valueNumber << ": "
        << error.problem.toStdString();
    if (bytes == firstBytes) {
      EXPECT_EQ(read, first);
      ++foundFirst;
    } else {
      ASSERT_EQ(bytes, secondBytes) << "kill " << kill << ": neither record";
      EXPECT_EQ(read, second);
      ++foundSecond;
    }
    mostLeftovers = std::max(mostLeftovers, static_cast<int>(CrashFilesIn(folder).size()) - 1);
  }

  // Both records turned up, so the kills fell at different points of the
  // alternation rather than always before the first save.
  EXPECT_GT(foundFirst, 0);
  EXPECT_GT(foundSecond, 0);
  RecordProperty("first_record_found", foundFirst);
  RecordProperty("second_record_found", foundSecond);
  RecordProperty("most_leftover_files", mostLeftovers);
  std::printf(
      "after %d kills: first record %d, second record %d, most leftover files %d, "
      "%.1f saves per run, one save %lld microseconds\n",
      kKills, foundFirst, foundSecond, mostLeftovers, double(savesCompleted) / kKills,
      static_cast<long long>(saveTime.count()));

  // The program that starts next loads the stock without a message, and its
  // first save clears whatever temporary files the kills left.
  program.ctx.prob = ProbabilityData();
  EXPECT_TRUE(LoadProbabilityData(program.ctx));
  EXPECT_TRUE(program.ctx.prob == first || program.ctx.prob == second);
  EXPECT_TRUE(SaveProbabilityData(program.ctx));
  EXPECT_EQ(CrashFilesIn(folder).join(" ").toStdString(), kProbabilityFileName.toStdString());
  EXPECT_TRUE(program.prompter.calls.isEmpty())
      << program.prompter.texts().join('\n').toStdString();
}

}  // namespace
