// The chain beside the drawing log finds every way a record can be changed
// after it was written, at the record where it happened, and keeps quiet
// about a log it has no lines for.
#include "engine/log_chain.h"
#include "engine/drawing_log.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>

#include <QBuffer>
#include <QDir>

#include <functional>

namespace {

// Verifies bytes as they would stand in the two files.
ChainVerdict VerifyChain(QByteArray log, QByteArray chain) {
  QBuffer logDevice(&log);
  QBuffer chainDevice(&chain);
  logDevice.open(QIODevice::ReadOnly);
  chainDevice.open(QIODevice::ReadOnly);
  return VerifyLogChain(logDevice, chainDevice);
}

// Five draws written the way the program writes them.
struct WrittenLog {
  WrittenLog() {
    for (int n = 1; n <= 5; ++n) {
      EXPECT_TRUE(WriteLogRecord(program.ctx, n, static_cast<qint16>(n % 3 + 1), 0));
      program.clock.advanceMilliseconds(61000);
    }
    log = program.readFile(kLogFileName);
    chain = program.readFile(kLogChainFileName);
  }
  TestProgram program;
  QByteArray log;
  QByteArray chain;
};

QByteArray Record(const QByteArray& log, int number) {
  return log.mid((number - 1) * kLogRecordSize, kLogRecordSize);
}

// The chain's line for record `number` starts at this offset (after the header).
qsizetype LineStart(const QByteArray& chain, int number) {
  qsizetype at = chain.indexOf('\n') + 1;
  for (int n = 1; n < number; ++n) at = chain.indexOf('\n', at) + 1;
  return at;
}

struct TamperCase {
  const char* name;
  std::function<void(QByteArray& log, QByteArray& chain)> tamper;
  ChainStatus status;
  qint64 record;  // the first record reported
  ChainFault fault;
};

TEST(LogChain, EachTamperingIsFoundAtItsRecord) {
  const WrittenLog written;
  ASSERT_TRUE(written.chain.startsWith("# pomulog chain started 2015-03-01T09:05:07\n"))
      << written.chain.data();
  const TamperCase cases[] = {
      {"untouched", [](QByteArray&, QByteArray&) {}, ChainStatus::Ok, 0, ChainFault::None},
      {"a byte of a record changed",
       [](QByteArray& log, QByteArray&) { log[2 * kLogRecordSize + 7] = '9'; },
       ChainStatus::Mismatch, 3, ChainFault::Differs},
      {"a record removed",
       [](QByteArray& log, QByteArray&) { log.remove(1 * kLogRecordSize, kLogRecordSize); },
       ChainStatus::Mismatch, 2, ChainFault::Differs},
      {"the last record removed", [](QByteArray& log, QByteArray&) { log.chop(kLogRecordSize); },
       ChainStatus::Mismatch, 5, ChainFault::MissingFromLog},
      {"two records swapped",
       [](QByteArray& log, QByteArray&) {
         const QByteArray second = Record(log, 2);
         const QByteArray third = Record(log, 3);
         log.replace(1 * kLogRecordSize, kLogRecordSize, third);
         log.replace(2 * kLogRecordSize, kLogRecordSize, second);
       },
       ChainStatus::Mismatch, 2, ChainFault::Differs},
      {"a record appended without its chain line",
       [](QByteArray& log, QByteArray&) { log += Record(log, 5); }, ChainStatus::Mismatch, 6,
       ChainFault::NotChained},
      {"part of a record appended", [](QByteArray& log, QByteArray&) { log += "6     1 "; },
       ChainStatus::Mismatch, 6, ChainFault::Incomplete},
      {"the chain cut after the third line",
       [](QByteArray&, QByteArray& chain) { chain.truncate(LineStart(chain, 4)); },
       ChainStatus::Mismatch, 4, ChainFault::NotChained},
      {"the chain cut inside the fourth line",
       [](QByteArray&, QByteArray& chain) { chain.truncate(LineStart(chain, 4) + 20); },
       ChainStatus::Mismatch, 4, ChainFault::NotChained},
      {"a chain line's hash edited",
       [](QByteArray&, QByteArray& chain) {
         const qsizetype at = LineStart(chain, 4) + 10;
         chain[at] = chain[at] == 'a' ? 'b' : 'a';
       },
       ChainStatus::Mismatch, 4, ChainFault::Differs},
      {"a chain line taken out",
       [](QByteArray&, QByteArray& chain) {
         chain.remove(LineStart(chain, 3), LineStart(chain, 4) - LineStart(chain, 3));
       },
       ChainStatus::Mismatch, 3, ChainFault::NotChained},
      {"a chain line's number edited",
       [](QByteArray&, QByteArray& chain) { chain[LineStart(chain, 2)] = '1'; },
       ChainStatus::Mismatch, 2, ChainFault::BrokenLine},
      {"a chain line that is not one",
       [](QByteArray&, QByteArray& chain) { chain.insert(LineStart(chain, 2), "2 not a hash\n"); },
       ChainStatus::Mismatch, 2, ChainFault::BrokenLine},
      {"the header taken out",
       [](QByteArray&, QByteArray& chain) { chain.remove(0, LineStart(chain, 1)); },
       ChainStatus::Mismatch, 1, ChainFault::BrokenLine},
      {"no chain", [](QByteArray&, QByteArray& chain) { chain.clear(); }, ChainStatus::NoChain, 0,
       ChainFault::None},
      {"no chain and no log",
       [](QByteArray& log, QByteArray& chain) {
         log.clear();
         chain.clear();
       },
       ChainStatus::Ok, 0, ChainFault::None},
  };
  for (const TamperCase& c : cases) {
    QByteArray log = written.log;
    QByteArray chain = written.chain;
    c.tamper(log, chain);
    const ChainVerdict verdict = VerifyChain(log, chain);
    EXPECT_EQ(verdict.status, c.status) << c.name << ": " << ChainVerdictReport(verdict).data();
    EXPECT_EQ(verdict.record, c.record) << c.name;
    EXPECT_EQ(verdict.fault, c.fault) << c.name;
  }
}

TEST(LogChain, FilesVerifyAsTheirBytesDo) {
  WrittenLog written;
  const QString logPath = written.program.path(kLogFileName);
  ChainVerdict verdict = VerifyLogChainFiles(logPath);
  EXPECT_EQ(verdict.status, ChainStatus::Ok);
  EXPECT_EQ(verdict.records, 5);
  EXPECT_EQ(ChainVerdictText(verdict), QStringLiteral("検証OK: 5件"));

  QByteArray changed = written.log;
  changed[3 * kLogRecordSize] = '7';
  written.program.writeFile(kLogFileName, changed);
  verdict = VerifyLogChainFiles(logPath);
  EXPECT_EQ(ChainVerdictText(verdict), QStringLiteral("記録 4 が一致しません"));

  ASSERT_TRUE(QFile::remove(written.program.path(kLogChainFileName)));
  verdict = VerifyLogChainFiles(logPath);
  EXPECT_EQ(verdict.status, ChainStatus::NoChain);
  EXPECT_EQ(ChainVerdictText(verdict), QStringLiteral("検証用の記録がありません"));

  ASSERT_TRUE(QDir(written.program.folder.path()).mkdir(kLogChainFileName));
  EXPECT_EQ(VerifyLogChainFiles(logPath).status, ChainStatus::Unreadable);
}

TEST(LogChain, ClearingStartsANewChain) {
  WrittenLog written;
  TestProgram& program = written.program;
  program.clock.advanceMilliseconds(3600000);
  ASSERT_TRUE(DeleteLog(program.ctx));
  EXPECT_EQ(program.readFile(kLogChainFileName),
            QByteArray("# pomulog chain started 2015-03-01T10:10:12 after clearing\n"));
  EXPECT_EQ(VerifyLogChainFiles(program.path(kLogFileName)).status, ChainStatus::Ok);

  ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 2, 0));
  ASSERT_TRUE(WriteLogRecord(program.ctx, 2, 3, 1));
  const ChainVerdict verdict = VerifyLogChainFiles(program.path(kLogFileName));
  EXPECT_EQ(verdict.status, ChainStatus::Ok) << ChainVerdictReport(verdict).data();
  EXPECT_EQ(verdict.records, 2);
  EXPECT_EQ(verdict.firstChained, 1);
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// A log from before chains existed: its records are counted, not checked,
// and the chain covers every record written from then on.
TEST(LogChain, OlderLogIsChainedFromTheNextRecord) {
  TestProgram program;
  QByteArray older;
  for (int n = 1; n <= 3; ++n) older += BuildLogRecord(n, 1, 0, program.clock.now());
  program.writeFile(kLogFileName, older);
  const QString logPath = program.path(kLogFileName);
  EXPECT_EQ(VerifyLogChainFiles(logPath).status, ChainStatus::NoChain);

  ASSERT_TRUE(WriteLogRecord(program.ctx, 4, 2, 0));
  ASSERT_TRUE(WriteLogRecord(program.ctx, 5, 2, 0));
  const QByteArray chain = program.readFile(kLogChainFileName);
  EXPECT_TRUE(chain.startsWith("# pomulog chain started 2015-03-01T09:05:07 at record 4\n4 "))
      << chain.data();
  ChainVerdict verdict = VerifyLogChainFiles(logPath);
  EXPECT_EQ(verdict.status, ChainStatus::Ok) << ChainVerdictReport(verdict).data();
  EXPECT_EQ(verdict.records, 5);
  EXPECT_EQ(verdict.firstChained, 4);
  EXPECT_EQ(ChainVerdictText(verdict), QStringLiteral("検証OK: 5件（記録 1～3 は検証の開始前）"));

  // Unchained records are not checked, but they may not go missing.
  const QByteArray log = program.readFile(kLogFileName);
  const std::pair<QByteArray, qint64> cases[] = {
      {QByteArray(log).replace(0, 1, "9"), 0},
      {QByteArray(log).replace(3 * kLogRecordSize, 1, "9"), 4},
      {log.mid(3 * kLogRecordSize), 3},
  };
  for (const auto& [bytes, record] : cases) {
    verdict = VerifyChain(bytes, chain);
    EXPECT_EQ(verdict.status, record ? ChainStatus::Mismatch : ChainStatus::Ok) << record;
    EXPECT_EQ(verdict.record, record);
  }
}

// A simulation's many records go in one write, each with its own line.
TEST(LogChain, ManyRecordsAppendedAtOnceAreEachChained) {
  TestProgram program;
  ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 1, 0));
  QByteArray run;
  for (int n = 2; n <= 40; ++n) run += BuildLogRecord(n, 2, 0, program.clock.now());
  ASSERT_TRUE(AppendLogRecord(program.ctx, run));
  const ChainVerdict verdict = VerifyLogChainFiles(program.path(kLogFileName));
  EXPECT_EQ(verdict.status, ChainStatus::Ok) << ChainVerdictReport(verdict).data();
  EXPECT_EQ(verdict.records, 40);
}

// What an append finds at the chain's end that no journal step accounts for
// (a crash's torn line is completed by the replay before any append): a line
// cut short or a long unended tail is never cut silently. The chain is kept
// as a dated copy, the operator told, and a new chain goes on from the record.
TEST(LogChain, AppendKeepsADamagedEndAndStartsAgain) {
  struct TailCase {
    const char* name;
    QByteArray tail;
  };
  const TailCase cases[] = {
      {"a line cut short", "2 0123456789abcdef"},
      {"a long unended tail", QByteArray(200, 'x')},
  };
  for (const TailCase& c : cases) {
    TestProgram program;
    ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 1, 0));
    const QByteArray damaged = program.readFile(kLogChainFileName) + c.tail;
    program.writeFile(kLogChainFileName, damaged);
    ASSERT_TRUE(WriteLogRecord(program.ctx, 2, 1, 0)) << c.name;
    const QStringList copies =
        QDir(program.folder.path()).entryList({QStringLiteral("pomulog.chain.damaged-*")});
    ASSERT_EQ(copies.size(), 1) << c.name;
    EXPECT_EQ(program.readFile(copies[0]), damaged) << c.name;
    ASSERT_EQ(program.prompter.calls.size(), 1) << c.name;
    EXPECT_TRUE(program.prompter.calls[0].text.contains(copies[0])) << c.name;
    const QByteArray after = program.readFile(kLogChainFileName);
    EXPECT_TRUE(after.startsWith("# pomulog chain started ")) << c.name;
    EXPECT_TRUE(after.endsWith('\n')) << c.name;
    const ChainVerdict verdict = VerifyLogChainFiles(program.path(kLogFileName));
    EXPECT_EQ(verdict.status, ChainStatus::Ok)
        << c.name << ": " << ChainVerdictReport(verdict).data();
    EXPECT_EQ(verdict.firstChained, 2) << c.name;
  }
}

// A record that the chain cannot take does not stay in the log.
TEST(LogChain, RecordIsTakenOffWhenItsLineCannotBeWritten) {
  TestProgram program;
  ASSERT_TRUE(WriteLogRecord(program.ctx, 1, 1, 0));
  const QByteArray log = program.readFile(kLogFileName);
  ASSERT_TRUE(QFile::remove(program.path(kLogChainFileName)));
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(kLogChainFileName));

  EXPECT_FALSE(WriteLogRecord(program.ctx, 2, 1, 0));
  EXPECT_EQ(program.readFile(kLogFileName), log);
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_TRUE(
      program.prompter.calls[0].text.startsWith(QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！")));
}

}  // namespace

namespace {

// The code of the chain bytes as they would stand in the file.
QString CodeOf(QByteArray chain) {
  QBuffer device(&chain);
  device.open(QIODevice::ReadOnly);
  return ChainHeadCode(ReadChainTail(device));
}

}  // namespace

// The 検証コード is the last hash's first 8 hex digits and its record
// number; what a keyless chain cannot tell apart from the original (the last
// record taken off with its line, a record changed and the chain recomputed)
// leads to another code.
TEST(LogChainCode, IsTheHeadOfTheChain) {
  const WrittenLog written;
  const QString code = CodeOf(written.chain);
  const qsizetype lastLine = LineStart(written.chain, 5);
  EXPECT_EQ(code, QString::fromLatin1(written.chain.mid(lastLine + 2, 8)) + QStringLiteral("-5"));
  EXPECT_EQ(LogChainHeadCode(written.program.path(kLogFileName)), code);

  QByteArray shorter = written.chain.left(lastLine);
  EXPECT_EQ(VerifyChain(written.log.left(4 * kLogRecordSize), shorter).status, ChainStatus::Ok);
  EXPECT_NE(CodeOf(shorter), code);

  QByteArray changed = written.log;
  changed[2 * kLogRecordSize + 9] ^= 1;
  QByteArray previous(kChainHashSize, '\0');
  const QByteArray header = written.chain.left(LineStart(written.chain, 1));
  const QByteArray recomputed = header + ChainLines(1, previous, changed);
  EXPECT_EQ(VerifyChain(changed, recomputed).status, ChainStatus::Ok);
  EXPECT_NE(CodeOf(recomputed), code);

  // Only a header: nothing drawn yet.
  EXPECT_EQ(CodeOf(header), QStringLiteral("00000000-0"));
  EXPECT_EQ(LogChainHeadCode(QDir(QDir::tempPath()).filePath("no-such-folder/pomulog.dat")),
            QString());
}

TEST(LogChainCode, TypedCodesAreReadAsPeopleWriteThem) {
  const struct {
    const char* typed;
    const char* read;
  } cases[] = {
      {"1a2b3c4d-120", "1a2b3c4d-120"},
      {" 1A2B3C4D-120 ", "1a2b3c4d-120"},
      {"検証コード 1a2b3c4d-0120", "1a2b3c4d-120"},
      {"1a2b3c4-120", ""},
      {"1a2b3c4g-120", ""},
      {"1a2b3c4d-", ""},
      {"1a2b3c4d-12x", ""},
      {"1a2b3c4d-99999999999999999999", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalisedChainHeadCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.read))
        << c.typed;
}
