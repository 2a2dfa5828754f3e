/*
 * Tests for the drawing log. Each record is a fixed-size text line built from a draw number, a
 * kind, a reach state and the time, and it is appended to a log file in the program's log folder.
 * The whole log can also be deleted. Every test runs in a fresh TestProgram, whose clock reads
 * 2015/03/01 9:05:07, as the first expected record shows. BlockedLogCases puts something other
 * than a regular file where the log goes, and both the write and the delete tests run over these
 * cases. FolderContents snapshots the folder so a test can prove that a refused call changed
 * nothing and raised exactly one three-line error message.
 */
#include "engine/drawing_log.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <functional>
#include <map>
#include <vector>

#include <unistd.h>

namespace {

const QString kWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kDeleteError = QStringLiteral("ﾛｸﾞのｸﾘｱができません！");

// One row of the layout table: the inputs to BuildLogRecord and the exact 32 bytes expected back.
struct RecordCase {
  qint32 drawNo;
  qint16 kindNo;
  qint16 reachState;
  QDateTime when;
  const char* expected;
};

TEST(DrawingLog, RecordLayout) {
  const QDateTime morning(QDate(2015, 3, 1), QTime(9, 5, 7));
  // The expected strings give the layout: the draw number left-aligned in 6 bytes, the kind in 2,
  // the date and a space in 11, the time left-aligned in 9 with the hour unpadded, then "R n " or
  // four blanks. A reach state of 0 or -1 leaves that last field blank. For example, 6+2+11+9+4 =
  // 32.
  const RecordCase cases[] = {
      {17, 1, 0, morning, "17    1 2015/03/01 9:05:07      "},
      {123456, 12, 1, morning, "123456122015/03/01 9:05:07  R 1 "},
      // Seven digits are cut to the field's six.
      {1234567, 3, 5, morning, "1234563 2015/03/01 9:05:07  R 5 "},
      {1, 2, 2, QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)),
       "1     2 2015/12/31 23:59:59 R 2 "},
      {2, 6, -1, QDateTime(QDate(2016, 1, 1), QTime(0, 0, 0)), "2     6 2016/01/01 0:00:00      "},
      // The seconds are cut: the last moment of the day never reads 24:00:00.
      {3, 1, 0, QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59, 999)),
       "3     1 2015/12/31 23:59:59     "},
  };
  for (const RecordCase& c : cases) {
    const QByteArray record = BuildLogRecord(c.drawNo, c.kindNo, c.reachState, c.when);
    // The size is checked first, with the expected text attached, so a length fault names its
    // case.
    EXPECT_EQ(record.size(), kLogRecordSize) << c.expected;
    EXPECT_EQ(record, QByteArray(c.expected));
  }
}

TEST(DrawingLog, RecordCountRoundsDown) {
  // The count is the length divided by 32 and rounded down, and a negative length gives 0. For
  // example, 95 bytes hold 2 whole records, and 31 bytes hold none.
  const std::pair<qint64, qint64> cases[] = {{0, 0},  {31, 0}, {32, 1}, {48, 1},
                                             {80, 2}, {95, 2}, {96, 3}, {-1, 0}};
  for (const auto& [length, count] : cases) EXPECT_EQ(LogRecordCount(length), count) << length;
}

TEST(DrawingLog, FirstRecordCreatesTheFileAndLaterOnesFollow) {
  TestProgram program;
  ASSERT_TRUE(WriteLogRecord(program.ctx, 17, 1, 0));
  EXPECT_EQ(program.readFile(kLogFileName), QByteArray("17    1 2015/03/01 9:05:07      "));
  // 3723000 ms is 3723 s, so the clock moves from 9:05:07 to 10:07:10, the time in the second
  // record.
  program.clock.advanceMilliseconds(3723000);  // 1 h 2 min 3 s later
  ASSERT_TRUE(WriteLogRecord(program.ctx, 18, 4, 1));
  EXPECT_EQ(program.readFile(kLogFileName), QByteArray("17    1 2015/03/01 9:05:07      "
                                                       "18    4 2015/03/01 10:07:10 R 1 "));
  // Writes that succeed must not prompt the operator.
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// A log whose length is not a whole number of records ends in the torn bytes
// of a write cut short: the next record goes over them, after the last whole record.
TEST(DrawingLog, NextRecordGoesAfterTheLastWholeOne) {
  // Each pair is the old length and the offset where the new record starts. For example, 95 bytes
  // keep 64, the 31 torn bytes are overwritten, and the file ends at 96.
  const std::pair<int, int> cases[] = {{0, 0}, {31, 0}, {32, 32}, {80, 64}, {95, 64}, {96, 96}};
  for (const auto& [length, offset] : cases) {
    TestProgram program;
    const QByteArray before(length, 'x');
    program.writeFile(kLogFileName, before);
    ASSERT_TRUE(WriteLogRecord(program.ctx, 3, 2, 0));
    const QByteArray after = program.readFile(kLogFileName);
    EXPECT_EQ(after.size(), offset + kLogRecordSize) << length;
    EXPECT_EQ(after.mid(offset), QByteArray("3     2 2015/03/01 9:05:07      ")) << length;
    // The whole records before the offset must survive byte for byte.
    EXPECT_EQ(after.left(offset), before.left(offset)) << length;
  }
}

TEST(DrawingLog, EmptyLogPathMeansTheProgramFolder) {
  TestProgram program;
  // With LogPath cleared, both writing and deleting must use the file at program.path, the program
  // folder itself.
  program.ctx.run.LogPath.clear();
  ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 1, 0));
  EXPECT_EQ(program.readFile(kLogFileName).size(), kLogRecordSize);
  ASSERT_TRUE(DeleteLog(program.ctx));
  EXPECT_FALSE(QFile::exists(program.path(kLogFileName)));
}

// Something other than a regular file where the log should be: nothing is
// written through it, not even by root, and the message says where and why.
struct BlockedLogCase {
  const char* name;
  std::function<void(const TestProgram&)> block;
};

std::vector<BlockedLogCase> BlockedLogCases() {
  return {
      {"folder",
       [](const TestProgram& p) {
         // The folder holds a file, so a delete that removed the folder and its contents would
         // show in the snapshot.
         ASSERT_TRUE(QDir(p.folder.path()).mkdir(kLogFileName));
         p.writeFile(kLogFileName + QStringLiteral("/keep"), "keep");
       }},
      {"symlink to a file",
       [](const TestProgram& p) {
         p.writeFile(QStringLiteral("other.txt"), "line 1\nline 2\n");
         // Writing through this link would change other.txt, and the snapshot would catch that.
         ASSERT_TRUE(QFile::link(p.path(QStringLiteral("other.txt")), p.path(kLogFileName)));
       }},
      {"symlink to nowhere",
       [](const TestProgram& p) {
         // Following this dangling link would create missing.txt, which the write test checks for
         // afterwards.
         ASSERT_TRUE(QFile::link(p.path(QStringLiteral("missing.txt")), p.path(kLogFileName)));
       }},
  };
}

// Every file of the folder with its bytes (a folder's files by their paths).
std::map<QString, QByteArray> FolderContents(const TestProgram& p) {
  std::map<QString, QByteArray> contents;
  // Hidden and system entries are included and subfolders are walked, so files inside a blocking
  // folder are compared too. The keys are absolute paths, and the contents are read back through
  // TestProgram.
  QDirIterator it(p.folder.path(), QDir::Files | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    contents[path] = p.readFile(QDir(p.folder.path()).relativeFilePath(path));
  }
  return contents;
}

TEST(DrawingLog, WriteRefusesAnythingButARegularFile) {
  for (const BlockedLogCase& c : BlockedLogCases()) {
    TestProgram program;
    c.block(program);
    const auto before = FolderContents(program);
    EXPECT_FALSE(WriteLogRecord(program.ctx, 1, 1, 0)) << c.name;
    EXPECT_EQ(FolderContents(program), before) << c.name;
    EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("missing.txt")))) << c.name;
    ASSERT_EQ(program.prompter.calls.size(), 1) << c.name;
    // The message is the error line, then the folder in native separators, then a non-empty cause.
    const QStringList lines = program.prompter.calls[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << c.name;
    EXPECT_EQ(lines[0], kWriteError);
    EXPECT_EQ(lines[1], QDir::toNativeSeparators(program.folder.path()));
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Error);
  }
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

TEST(DrawingLog, DeleteRefusesALogItMayNotWrite) {
  std::vector<BlockedLogCase> cases = BlockedLogCases();
  // Root may write a read-only file: that case only means something for others.
  if (::geteuid() != 0)
    cases.push_back({"read-only file", [](const TestProgram& p) {
                       p.writeFile(kLogFileName, QByteArray(32, ' '));
                       QFile::setPermissions(p.path(kLogFileName), QFileDevice::ReadOwner);
                     }});
  for (const BlockedLogCase& c : cases) {
    TestProgram program;
    c.block(program);
    const auto before = FolderContents(program);
    // The test records whether the log was a link, so it can show that delete neither removed the
    // link nor replaced it with a file.
    const bool linked = QFileInfo(program.path(kLogFileName)).isSymLink();
    EXPECT_FALSE(DeleteLog(program.ctx)) << c.name;
    EXPECT_EQ(FolderContents(program), before) << c.name;
    EXPECT_EQ(QFileInfo(program.path(kLogFileName)).isSymLink(), linked) << c.name;
    ASSERT_EQ(program.prompter.calls.size(), 1) << c.name;
    // The file in the way, its folder and the cause.
    const QStringList lines = program.prompter.calls[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << c.name;
    EXPECT_EQ(lines[0], kDeleteError) << c.name;
    EXPECT_EQ(lines[1], QDir::toNativeSeparators(program.folder.path())) << c.name;
    // The cause line starts with the quoted log file name and a colon.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("「pomulog.dat」: "))) << c.name;
    EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Error);
  }
}

}  // namespace
