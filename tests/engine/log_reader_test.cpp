// The drawing log as the viewer lists it and the CSV export writes it, and
// the export both tool dialogs share.
#include "engine/log_reader.h"
#include "engine/drawing_log.h"
#include "engine/export_file.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>

#include <optional>

#include <sys/stat.h>

namespace {

const QByteArray kReach("17    3 2015/03/01 9:05:07  R 2 ");
const QByteArray kPlain("123456122015/12/31 23:59:59      ");

}  // namespace

TEST(LogReader, ListLinesAndCsvLinesKeepTheirColumns) {
  struct Case {
    QByteArray record;
    QString listLine;
    QByteArray csvLine;
  };
  // Columns: draw number 6, kind 3, two spaces and the date-time field (20)
  // as stored, reach mark 3, reach state 3.
  const Case cases[] = {
      {kReach, QStringLiteral("    17") + "  3" + "  2015/03/01 9:05:07  " + "  R" + "  2",
       "\"17    \",\"3 \",\"2015/03/01 9:05:07  \",\"R \",\"2 \"\r\n"},
      {kPlain.left(32), QStringLiteral("123456") + " 12" + "  2015/12/31 23:59:59 " + "   " + "   ",
       "\"123456\",\"12\",\"2015/12/31 23:59:59 \",\"  \",\"  \"\r\n"},
      // Bytes that would break a CSV line: a quote is doubled, CR, LF and NUL become spaces.
      {QByteArray("1\"    2 2015/03\r01\n9:05:07\0 R 1 ", 32),
       QStringLiteral("    1\"") + "  2" + "  2015/03 01 9:05:07  " + "  R" + "  1",
       "\"1\"\"    \",\"2 \",\"2015/03 01 9:05:07  \",\"R \",\"1 \"\r\n"},
      // Bytes beyond ASCII: a half-width katakana shows as itself, a byte of
      // no single-byte character as one replacement character; the CSV keeps
      // the bytes as stored (they are the system's code page).
      {QByteArray("5     1 \xB1\x82") + QByteArray(22, ' '),
       QStringLiteral("     5") + "  1" + "  " + QStringLiteral("\uFF71\uFFFD") +
           QString(18, u' ') + "   " + "   ",
       "\"5     \",\"1 \",\"\xB1\x82" + QByteArray(18, ' ') + "\",\"  \",\"  \"\r\n"},
      // The short last record of a torn log reads as padded with spaces.
      {QByteArray("9     1 2015"),
       QStringLiteral("     9") + "  1" + "  " + QString("2015").leftJustified(20) + "   " + "   ",
       "\"9     \",\"1 \",\"" + QByteArray("2015").leftJustified(20) + "\",\"  \",\"  \"\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogListLine(c.record).toStdString(), c.listLine.toStdString());
    EXPECT_EQ(LogCsvLine(c.record), c.csvLine) << c.record.constData();
  }
}

TEST(LogReader, CsvHasOneLinePerRecordInFileOrder) {
  const QByteArray two = kReach + kPlain.left(32);
  // Only whole records count: the torn tail of a killed write is what the next
  // draw overwrites, so 80 and 90 bytes both hold 2 records.
  const std::pair<QByteArray, int> cases[] = {
      {{}, 0}, {two, 2}, {two + QByteArray(16, 'x'), 2}, {two + kReach.left(26), 2}};
  for (const auto& [log, lines] : cases) {
    const QByteArray csv = LogCsv(log);
    EXPECT_EQ(csv.count("\r\n"), lines) << log.size();
    if (lines >= 2) {
      EXPECT_TRUE(csv.startsWith(LogCsvLine(kReach) + LogCsvLine(kPlain.left(32))));
    }
  }
}

// A byte that needs care is caught wherever it stands in a record of a
// longer log, between plain records: every position of the 32, each byte
// the CSV must change and a few it keeps as stored.
TEST(LogReader, CsvCatchesAByteToEscapeAtAnyPosition) {
  const QByteArray plain(kLogRecordSize, 'a');
  const QByteArray plainLine =
      "\"aaaaaa\",\"aa\",\"" + QByteArray(20, 'a') + "\",\"aa\",\"aa\"\r\n";
  const struct {
    char byte;
    QByteArray written;
  } cases[] = {
      {'"', "\"\""},    {'\r', " "}, {'\n', " "},      {'\0', " "},      {'\t', "\t"},
      {'\x1F', "\x1F"}, {' ', " "},  {'\x80', "\x80"}, {'\xFF', "\xFF"},
  };
  // Field starts in the record: 0, 6, 8, 28, 30. In the line each field is
  // one quote further, and each field before it adds a quote, a comma and a quote.
  const auto column = [](int position) {
    const int field = position < 6    ? 0
                      : position < 8  ? 1
                      : position < 28 ? 2
                      : position < 30 ? 3
                                      : 4;
    return position + 1 + 3 * field;
  };
  for (const auto& c : cases) {
    for (int position = 0; position < kLogRecordSize; ++position) {
      QByteArray record = plain;
      record[position] = c.byte;
      QByteArray line = plainLine;
      line.replace(column(position), 1, c.written);
      EXPECT_EQ(LogCsv(plain + record + plain), plainLine + line + plainLine)
          << "byte " << int(static_cast<unsigned char>(c.byte)) << " at " << position;
    }
  }
}

TEST(LogReader, ViewReadsTheFileAsStored) {
  TestProgram program;
  LogFileView view;
  EXPECT_TRUE(view.open(program.path(kLogFileName)));  // missing: empty
  EXPECT_EQ(view.recordCount(), 0);

  program.writeFile(kLogFileName, kReach + kPlain.left(32) + "7     ");
  ASSERT_TRUE(view.open(program.path(kLogFileName)));
  EXPECT_EQ(view.recordCount(), 2);  // 70 bytes: 2.19 rounds to 2
  EXPECT_EQ(view.record(0), kReach);
  EXPECT_EQ(view.record(1), kPlain.left(32));
  EXPECT_EQ(view.record(2), QByteArray(32, ' ')) << "the torn tail is no record";
  view.close();
  EXPECT_EQ(view.recordCount(), 0);
  EXPECT_TRUE(QFile::remove(program.path(kLogFileName)));
}

// The streamed CSV is the CSV of the whole file, whatever the block borders:
// a log of several blocks with a torn tail, one that ends on a border, an
// empty and a missing one. A pipe in the log's place fails instead of hanging.
TEST(LogReader, CsvSourceStreamsTheWholeFile) {
  constexpr int kBlock = 2048;  // records the source reads at a time
  QByteArray blocks;
  for (int i = 0; i < 2 * kBlock + 5; ++i) blocks += (i % 2 ? kReach : kPlain.left(32));
  const struct {
    const char* name;
    std::optional<QByteArray> log;  // nullopt: no log file at all
  } cases[] = {
      {"several blocks, torn tail", blocks + kReach.left(20)},
      {"ends on a block border", blocks.left(kBlock * kLogRecordSize)},
      {"one short record", kReach.left(5)},
      {"empty", QByteArray()},
      {"missing", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram program;
    if (c.log) program.writeFile(kLogFileName, *c.log);
    LogCsvSource source(program.path(kLogFileName));
    QByteArray streamed;
    QByteArray chunk;
    ChunkStep step = ChunkStep::More;
    int pieces = 0;
    for (; step == ChunkStep::More && pieces < 100; ++pieces) {
      chunk.resize(0);
      step = source.next(chunk);
      streamed += chunk;
    }
    EXPECT_EQ(step, ChunkStep::Done);
    EXPECT_EQ(streamed, LogCsv(c.log.value_or(QByteArray())));
  }

  TestProgram program;
  ASSERT_EQ(::mkfifo(QFile::encodeName(program.path(kLogFileName)).constData(), 0644), 0);
  LogCsvSource pipe(program.path(kLogFileName));
  QByteArray chunk;
  EXPECT_EQ(pipe.next(chunk), ChunkStep::Failed);
}

TEST(ExportFile, ExtensionIsAppendedRegardlessOfCase) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("out"), QStringLiteral("out.CSV")},
      {QStringLiteral("out.CSV"), QStringLiteral("out.CSV")},
      {QStringLiteral("out.csv"), QStringLiteral("out.csv")},
      {QStringLiteral("out.Csv"), QStringLiteral("out.Csv")},
      {QStringLiteral("out.txt"), QStringLiteral("out.txt.CSV")},
  };
  for (const auto& [name, withExtension] : cases)
    EXPECT_EQ(WithExtension(name, QStringLiteral(".CSV")), withExtension);
}

TEST(ExportFile, SaysHowTheExportWent) {
  struct Case {
    const char* name;
    bool yes;
    bool hasData;
    std::optional<QString> chosen;  // relative to the program folder
    bool readable;
    ExportResult result;
    QStringList said;
    QString written;  // file expected, relative to the program folder
  };
  const QString ask = QStringLiteral("ＣＳＶファイルに保存しますか？");
  const QString done = QStringLiteral("作成しました!");
  const Case cases[] = {
      {"declined", false, true, QStringLiteral("a"), true, ExportResult::Declined, {ask}, {}},
      {"no data",
       true,
       false,
       QStringLiteral("a"),
       true,
       ExportResult::NoData,
       {ask, QStringLiteral("データがありません！")},
       {}},
      {"cancelled", true, true, std::nullopt, true, ExportResult::Cancelled, {ask}, {}},
      {"no name",
       true,
       true,
       QStringLiteral(".csv"),
       true,
       ExportResult::NoName,
       {ask, QStringLiteral("ﾌｧｨﾙ名がありません！")},
       {}},
      {"written",
       true,
       true,
       QStringLiteral("out"),
       true,
       ExportResult::Written,
       {ask, done},
       QStringLiteral("out.CSV")},
      {"written as named",
       true,
       true,
       QStringLiteral("Out.csv"),
       true,
       ExportResult::Written,
       {ask, done},
       QStringLiteral("Out.csv")},
      {"folder missing",
       true,
       true,
       QStringLiteral("nowhere/out"),
       true,
       ExportResult::Failed,
       {ask},
       {}},
      {"log unreadable", true, true, QStringLiteral("out"), false, ExportResult::Failed, {ask}, {}},
  };
  const QString before = QDir::currentPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram program;
    program.prompter.yesNoAnswers = {c.yes};
    program.prompter.fileAnswers = {c.chosen ? std::optional(program.path(*c.chosen))
                                             : std::nullopt};
    ExportRequest request{ask,
                          QStringLiteral("ＣＳＶファイルの保存"),
                          QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(CSV) (*.CSV)"),
                          QStringLiteral(".CSV"),
                          program.ctx.programFolder,
                          true};
    const ExportResult result =
        ExportToFile(program.ctx, request, c.hasData, [&](QByteArray& chunk) {
          if (!c.readable) return ChunkStep::Failed;
          chunk = "\"1\"\r\n";
          return ChunkStep::Done;
        });
    EXPECT_EQ(result, c.result);
    QStringList said = program.prompter.texts();
    if (c.result == ExportResult::Failed) {
      // The failure names the file; never a success message.
      ASSERT_EQ(said.size(), 2);
      EXPECT_TRUE(said[1].startsWith(QStringLiteral("ファイルを保存できませんでした！")));
      EXPECT_EQ(program.prompter.calls.last().icon, MessageIcon::Error);
      said.removeLast();
    }
    EXPECT_EQ(said, c.said);
    if (!c.written.isEmpty()) {
      EXPECT_EQ(program.readFile(c.written), QByteArray("\"1\"\r\n"));
    }
    // Nothing else is left in the folder, not even a temporary file.
    const QStringList files = QDir(program.ctx.programFolder).entryList(QDir::Files);
    EXPECT_EQ(files, c.written.isEmpty() ? QStringList() : QStringList{c.written});
    QDir::setCurrent(before);
  }
}
