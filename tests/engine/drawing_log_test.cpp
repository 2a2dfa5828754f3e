#include "engine/drawing_log.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

const QString kWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kDeleteError = QStringLiteral("ﾛｸﾞのｸﾘｱができません！");

struct RecordCase {
  qint32 drawNo;
  qint16 kindNo;
  qint16 reachState;
  QDateTime when;
  const char* expected;
};

TEST(DrawingLog, RecordLayout) {
  const QDateTime morning(QDate(2015, 3, 1), QTime(9, 5, 7));
  const RecordCase cases[] = {
      {17, 1, 0, morning, "17    1 2015/03/01 9:05:07      "},
      {123456, 12, 1, morning, "123456122015/03/01 9:05:07  R 1 "},
      // Seven digits are cut to the field's six.
      {1234567, 3, 5, morning, "1234563 2015/03/01 9:05:07  R 5 "},
      {1, 2, 2, QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)),
       "1     2 2015/12/31 23:59:59 R 2 "},
      {2, 6, -1, QDateTime(QDate(2016, 1, 1), QTime(0, 0, 0)), "2     6 2016/01/01 0:00:00      "},
  };
  for (const RecordCase& c : cases) {
    const QByteArray record = BuildLogRecord(c.drawNo, c.kindNo, c.reachState, c.when);
    EXPECT_EQ(record.size(), kLogRecordSize) << c.expected;
    EXPECT_EQ(record, QByteArray(c.expected));
  }
}

TEST(DrawingLog, RecordCountRoundsHalvesToEven) {
  const std::pair<qint64, qint64> cases[] = {{0, 0},  {15, 0}, {16, 0}, {17, 1}, {32, 1},
                                             {48, 2}, {80, 2}, {81, 3}, {96, 3}, {112, 4}};
  for (const auto& [length, count] : cases) EXPECT_EQ(LogRecordCount(length), count) << length;
}

TEST(DrawingLog, FirstRecordCreatesTheFileAndLaterOnesFollow) {
  TestProgram program;
  ASSERT_TRUE(WriteLogRecord(program.ctx, 17, 1, 0));
  EXPECT_EQ(program.readFile(kLogFileName), QByteArray("17    1 2015/03/01 9:05:07      "));
  program.clock.advanceMilliseconds(3723000);  // 1 h 2 min 3 s later
  ASSERT_TRUE(WriteLogRecord(program.ctx, 18, 4, 1));
  EXPECT_EQ(program.readFile(kLogFileName), QByteArray("17    1 2015/03/01 9:05:07      "
                                                       "18    4 2015/03/01 10:07:10 R 1 "));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// A log whose length is not a whole number of records: the next record goes
// after the nearest whole count, over a partial record or after a gap.
TEST(DrawingLog, PartialRecordsAtTheEnd) {
  const std::pair<int, int> cases[] = {{80, 64}, {48, 64}, {40, 32}, {63, 64}};
  for (const auto& [length, offset] : cases) {
    TestProgram program;
    const QByteArray before(length, 'x');
    program.writeFile(kLogFileName, before);
    ASSERT_TRUE(WriteLogRecord(program.ctx, 3, 2, 0));
    const QByteArray after = program.readFile(kLogFileName);
    ASSERT_EQ(after.size(), std::max(length, offset + kLogRecordSize)) << length;
    EXPECT_EQ(after.mid(offset, kLogRecordSize), QByteArray("3     2 2015/03/01 9:05:07      "));
    EXPECT_EQ(after.left(std::min(length, offset)), before.left(std::min(length, offset)));
  }
}

TEST(DrawingLog, EmptyLogPathMeansTheProgramFolder) {
  TestProgram program;
  program.ctx.run.LogPath.clear();
  ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 1, 0));
  EXPECT_EQ(program.readFile(kLogFileName).size(), kLogRecordSize);
  ASSERT_TRUE(DeleteLog(program.ctx));
  EXPECT_FALSE(QFile::exists(program.path(kLogFileName)));
}

TEST(DrawingLog, WriteFailureSaysSoWithTheErrorIcon) {
  TestProgram program;
  // A folder where the log should be: nothing can open it as a file, not even root.
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(kLogFileName));
  EXPECT_FALSE(WriteLogRecord(program.ctx, 1, 1, 0));
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_EQ(program.prompter.calls[0].text, kWriteError);
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Error);
}

TEST(DrawingLog, DeleteRemovesTheLog) {
  TestProgram program;
  program.writeFile(kLogFileName, QByteArray(64, ' '));
  EXPECT_TRUE(DeleteLog(program.ctx));
  EXPECT_FALSE(QFile::exists(program.path(kLogFileName)));
  // No log is no failure.
  EXPECT_TRUE(DeleteLog(program.ctx));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

TEST(DrawingLog, DeleteFailureKeepsWhatIsThere) {
  TestProgram program;
  QDir folder(program.folder.path());
  ASSERT_TRUE(folder.mkdir(kLogFileName));
  program.writeFile(kLogFileName + QStringLiteral("/keep"), "x");
  EXPECT_FALSE(DeleteLog(program.ctx));
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_EQ(program.prompter.calls[0].text, kDeleteError);
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Error);
  EXPECT_EQ(program.readFile(kLogFileName + QStringLiteral("/keep")), QByteArray("x"));
}

}  // namespace
