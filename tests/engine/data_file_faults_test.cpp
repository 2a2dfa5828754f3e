// The data files under faults: something other than a regular file in a
// data file's place, a file that cannot be opened, a damaged file, counts
// that contradict each other, and a program folder that cannot be written.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/durable_file.h"
#include "engine/record_file.h"
#include "support/failing_file_calls.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>
#include <limits>

namespace {

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray RecordBytes(const ProbabilityData& p) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, p);
  return writer.bytes();
}

// The factory stock with one ticket of kind 1 drawn: a stock worth keeping.
ProbabilityData OneDrawn() {
  ProbabilityData p = FactoryProbabilityData();
  p.DrawnCount[0] = 1;
  RecomputeProbabilities(p, 6, 0);
  p.CurrentDrawNo = 2;
  return p;
}

// A link to a file outside the folder, a folder, a pipe: never read, never
// written, and nothing outside the program folder changes.
TEST(DataFileFaults, SomethingElseInTheFilesPlaceIsLeftAlone) {
  const char* kinds[] = {"link out of the folder", "folder", "pipe"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    TestProgram program;
    program.ctx.env.KindCount = 6;
    program.writeFile(kEnvironmentFileName, "settings, not looked at here");
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath("stock.txt");
    const QByteArray outsideBytes = RecordBytes(OneDrawn());
    {
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(outsideBytes);
    }
    const QString path = program.path(kProbabilityFileName);
    bool made = false;
    if (kind == kinds[0]) made = QFile::link(target, path);
    if (kind == kinds[1]) made = QDir(program.folder.path()).mkdir(kProbabilityFileName);
    if (kind == kinds[2]) made = ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    ASSERT_TRUE(made);

    EXPECT_FALSE(LoadProbabilityData(program.ctx));
    EXPECT_EQ(program.ctx.prob, FactoryProbabilityData()) << "defaults in memory";
    program.ctx.prob.DrawnCount[1] = 1;
    EXPECT_FALSE(SaveProbabilityData(program.ctx));
    EnsureDataFiles(program.ctx);

    const QStringList texts = program.prompter.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n---\n").toStdString();
    EXPECT_TRUE(texts[0].startsWith(
        QStringLiteral("抽選データ「KAKURITU.REC」の場所に、通常のファイルではないもの")));
    EXPECT_TRUE(texts[0].contains(program.folder.path()));
    EXPECT_TRUE(texts[1].contains(
        QStringLiteral("原因: データファイルの場所に通常のファイルではないもの")));
    EXPECT_EQ(DataFilePlaceOf(path), DataFilePlace::Other) << "still what it was";
    EXPECT_EQ(FilesIn(program.folder.path()),
              (QStringList{kProbabilityFileName, kEnvironmentFileName}));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), outsideBytes);
    EXPECT_EQ(FilesIn(outside.path()), QStringList{"stock.txt"});

    // A draw on it says why once, and is not made on the defaults.
    EXPECT_FALSE(StockMayBeDrawn(program.ctx));
    program.prompter.clear();
    EXPECT_FALSE(Draw(program.ctx));
    EXPECT_EQ(program.prompter.texts().size(), 1)
        << program.prompter.texts().join("\n---\n").toStdString();
    EXPECT_EQ(FilesIn(outside.path()), QStringList{"stock.txt"});
  }
}

// A stock the program may not open (as a file without read permission,
// which root would still open) is not replaced by the factory stock, neither
// at load nor by a later save.
TEST(DataFileFaults, FileThatCannotBeOpenedIsNeverOverwritten) {
  TestProgram program;
  program.ctx.env.KindCount = 6;
  program.writeFile(kEnvironmentFileName, "settings, not looked at here");
  program.writeFile(kProbabilityFileName, RecordBytes(OneDrawn()));
  const QByteArray before = program.readFile(kProbabilityFileName);
  FailingFileCalls calls(FailingFileCalls::Step::OpenForReading, EACCES);
  program.ctx.fileCalls = &calls;

  EXPECT_FALSE(LoadProbabilityData(program.ctx));
  EXPECT_EQ(program.ctx.prob, FactoryProbabilityData());
  EXPECT_FALSE(SaveProbabilityData(program.ctx));
  EnsureDataFiles(program.ctx);  // the file is there: nothing to recreate

  const QStringList texts = program.prompter.texts();
  ASSERT_EQ(texts.size(), 2) << texts.join("\n---\n").toStdString();
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("抽選データ「KAKURITU.REC」を開けません。\n"
                                                 "原因: 読み込みが許可されていません\n"
                                                 "フォルダー: ") +
                                  program.folder.path()));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("このファイルは上書きしません。")));
  EXPECT_TRUE(
      texts[1].startsWith(QStringLiteral("抽選データ「KAKURITU.REC」を保存できません！"
                                         "(本数、任意、時間､本数帯確率)\n"
                                         "開けないファイルは上書きしません。\n"
                                         "原因: 読み込みが許可されていません")));
  EXPECT_EQ(program.readFile(kProbabilityFileName), before);
  EXPECT_EQ(FilesIn(program.folder.path()),
            (QStringList{kProbabilityFileName, kEnvironmentFileName}));
}

// Counts that break the record's own rules are a damaged file: kept under a
// dated name (the clock stands at 2015-03-01 09:05:07), then the defaults.
TEST(DataFileFaults, DamagedStockIsKeptBesideTheDefaults) {
  constexpr qint32 kMax = std::numeric_limits<qint32>::max();
  const struct {
    const char* what;
    void (*damage)(ProbabilityData&);
  } cases[] = {
      {"huge total, nothing left",
       [](ProbabilityData& p) {
         p.TotalCount = kMax;
         p.RemainingCount = 0;
       }},
      {"huge set count, drawn -1",
       [](ProbabilityData& p) {
         p.SetCount[0] = kMax;
         p.DrawnCount[0] = -1;
       }},
      {"more drawn than set", [](ProbabilityData& p) { p.DrawnCount[2] = 6; }},
      {"total not the sum", [](ProbabilityData& p) { p.TotalCount = 80; }},
      {"remaining not total less drawn", [](ProbabilityData& p) { p.RemainingCount = 79; }},
      {"negative remaining", [](ProbabilityData& p) { p.RemainingCount = -1; }},
      {"probability above 1", [](ProbabilityData& p) { p.DrawProb[1] = 1.5f; }},
      {"text, not a record", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram program;
    program.ctx.env.KindCount = 6;
    ProbabilityData damaged = OneDrawn();
    if (c.damage) c.damage(damaged);
    const QByteArray bytes = c.damage ? RecordBytes(damaged) : QByteArray("1\r\n2\r\n");
    program.writeFile(kProbabilityFileName, bytes);

    EXPECT_FALSE(LoadProbabilityData(program.ctx));
    const QString copy = QStringLiteral("KAKURITU.REC.damaged-20150301-090507");
    EXPECT_EQ(program.prompter.texts(),
              (QStringList{QStringLiteral("確率データの再設定　(本数、任意、時間､本数帯確率)\n"
                                          "壊れたファイルを「%1」として残しました。")
                               .arg(copy),
                           QStringLiteral("抽選データを初期設定にしました。")}));
    EXPECT_EQ(program.readFile(copy), bytes);
    EXPECT_EQ(program.readFile(kProbabilityFileName), RecordBytes(FactoryProbabilityData()));
    EXPECT_EQ(program.ctx.prob, FactoryProbabilityData());
  }
}

TEST(DataFileFaults, DamagedSettingsAreKeptBesideTheDefaults) {
  TestProgram program;
  program.writeFile(kEnvironmentFileName, "\"broken\r\n");
  EXPECT_FALSE(LoadEnvironment(program.ctx));
  ASSERT_FALSE(program.prompter.texts().isEmpty());
  EXPECT_EQ(program.prompter.texts()[0],
            QStringLiteral("環境データの再作成\n壊れたファイルを「KANKYOU.REC.damaged-20150301-"
                           "090507」として残しました。"));
  EXPECT_EQ(program.readFile("KANKYOU.REC.damaged-20150301-090507"), "\"broken\r\n");
  EnvironmentData saved;
  EXPECT_TRUE(ReadEnvironmentFile(program.path(kEnvironmentFileName), saved));
}

// Settings that cannot be read: the factory settings stand in, with logging
// off. Where a log is in use that would leave the next draws out of it, so
// logging stays on and the message says so, once a run: the start reads the
// settings twice and every screen reads them again.
TEST(DataFileFaults, UnreadableSettingsKeepTheLogGoing) {
  const struct {
    const char* what;
    bool (*spoil)(const TestProgram&);
    bool rebuilt;  // the file is replaced by the factory settings on disk
  } spoils[] = {
      {"folder",
       [](const TestProgram& p) { return QDir(p.folder.path()).mkdir(kEnvironmentFileName); },
       false},
      {"pipe",
       [](const TestProgram& p) {
         return ::mkfifo(QFile::encodeName(p.path(kEnvironmentFileName)).constData(), 0644) == 0;
       },
       false},
      {"link",
       [](const TestProgram& p) {
         p.writeFile(QStringLiteral("elsewhere.txt"), "1\r\n");
         return QFile::link(p.path(QStringLiteral("elsewhere.txt")), p.path(kEnvironmentFileName));
       },
       false},
      {"damaged",
       [](const TestProgram& p) {
         p.writeFile(kEnvironmentFileName, "\"broken\r\n");
         return true;
       },
       true},
  };
  const struct {
    const char* what;
    QString file;  // what of the log is there; empty: no log
  } logs[] = {{"log", kLogFileName},
              {"chain after clearing", QStringLiteral("pomulog.chain")},
              {"no log", {}}};
  const QString goesOn =
      QStringLiteral("ログ「pomulog.dat」があるため、抽選はこれまでどおりログに記録します。");
  for (const auto& spoil : spoils) {
    for (const auto& log : logs) {
      SCOPED_TRACE(std::string(spoil.what) + ", " + log.what);
      TestProgram program;
      ASSERT_TRUE(spoil.spoil(program));
      if (!log.file.isEmpty()) program.writeFile(log.file, {});
      EXPECT_FALSE(LoadEnvironment(program.ctx));
      LoadEnvironment(program.ctx);  // the start reads them again
      LoadEnvironment(program.ctx);  // and so does each screen

      const bool inUse = !log.file.isEmpty();
      EXPECT_EQ(program.ctx.env.LogOn, inUse ? -1 : 0);
      const QStringList texts = program.prompter.texts();
      // Told once; a rebuild adds its own word that the factory settings are saved.
      ASSERT_EQ(texts.size(), spoil.rebuilt ? 2 : 1) << texts.join("\n---\n").toStdString();
      EXPECT_EQ(texts[0].contains(goesOn), inUse) << texts[0].toStdString();
      if (!spoil.rebuilt) {
        EXPECT_TRUE(texts[0].contains(QStringLiteral("今回は初期値を使います")));
      }
      if (spoil.rebuilt) {
        EnvironmentData saved;
        ASSERT_TRUE(ReadEnvironmentFile(program.path(kEnvironmentFileName), saved));
        EXPECT_EQ(saved.LogOn, inUse ? -1 : 0) << "the rebuilt file keeps it too";
      }
      if (!inUse) continue;
      // The next draw is in the log.
      program.writeFile(kProbabilityFileName, RecordBytes(FactoryProbabilityData()));
      ASSERT_TRUE(Draw(program.ctx));
      EXPECT_EQ(QFileInfo(program.path(kLogFileName)).size(), 32);
    }
  }
}

// A missing settings file recreated beside a log in use keeps logging too.
TEST(DataFileFaults, SettingsRecreatedBesideALogKeepLogging) {
  TestProgram program;
  program.writeFile(kProbabilityFileName, RecordBytes(FactoryProbabilityData()));
  program.writeFile(kLogFileName, QByteArray(32, ' '));
  EnsureDataFiles(program.ctx);
  ASSERT_FALSE(program.prompter.texts().isEmpty());
  EXPECT_EQ(
      program.prompter.texts()[0],
      QStringLiteral("環境データを初期値にします。\n"
                     "ログ「pomulog.dat」があるため、抽選はこれまでどおりログに記録します。"));
  EnvironmentData saved;
  ASSERT_TRUE(ReadEnvironmentFile(program.path(kEnvironmentFileName), saved));
  EXPECT_EQ(saved.LogOn, -1);
}

// Fewer kinds in use than the stock has tickets for (the settings' kind count
// lowered by hand, the stock left as it was): neither file is damaged and
// nothing is moved, but no draw is made from it until the kinds agree. Before
// this rule the 12th draw of three kinds gave a sixth of five ３等 and the
// 13th called the stock damaged and reset it.
TEST(DataFileFaults, TicketsBeyondTheKindsInUseAreNeverDrawn) {
  TestProgram program;
  program.ctx.env.KindCount = 3;
  ApplyEnvironmentFactoryValues(program.ctx.env, program.ctx.programFolder);
  program.ctx.env.KindCount = 3;
  program.writeFile(kProbabilityFileName, RecordBytes(OneDrawn()));
  const QByteArray before = program.readFile(kProbabilityFileName);

  EXPECT_TRUE(LoadProbabilityData(program.ctx));
  EXPECT_FALSE(StockMayBeDrawn(program.ctx));
  EXPECT_EQ(program.ctx.prob.DrawnCount[0], 1) << "the stock as it is, not the factory's";
  const QStringList texts = program.prompter.texts();
  ASSERT_EQ(texts.size(), 1) << texts.join("\n---\n").toStdString();
  EXPECT_TRUE(
      texts[0].contains(QStringLiteral("№4「４等」 10本、№5「５等」 10本、№6「はずれ」 50本")))
      << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("種類数を 6 に戻して")));

  for (int draw = 1; draw <= 13; ++draw) EXPECT_FALSE(Draw(program.ctx)) << "draw " << draw;
  EXPECT_EQ(program.readFile(kProbabilityFileName), before);
  EXPECT_EQ(FilesIn(program.folder.path()), QStringList{kProbabilityFileName});

  // With the kinds set back, the same stock draws again.
  program.ctx.env.KindCount = 6;
  program.prompter.clear();
  EXPECT_TRUE(LoadProbabilityData(program.ctx));
  EXPECT_TRUE(StockMayBeDrawn(program.ctx));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// Three kinds whose ticket counts were set for three kinds: every ticket is
// drawn once, never one more, and the screens then find no stock left.
TEST(DataFileFaults, ThreeKindsAreDrawnToTheLastTicketAndNoFurther) {
  TestProgram program;
  program.ctx.env.KindCount = 3;
  ProbabilityData p;
  const qint32 counts[3] = {1, 3, 5};
  for (int i = 0; i < 3; ++i) p.SetCount[i] = counts[i];
  p.TotalCount = p.RemainingCount = 9;
  RecomputeProbabilities(p, 3, 0);
  program.writeFile(kProbabilityFileName, RecordBytes(p));
  for (int draw = 1; draw <= 9; ++draw) ASSERT_TRUE(Draw(program.ctx)) << "draw " << draw;
  ProbabilityData stored;
  ASSERT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), stored));
  EXPECT_EQ(stored.DrawnCount, stored.SetCount);
  EXPECT_EQ(stored.RemainingCount, 0);
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// A file larger than any record is damaged without being read: a 2 GB sparse
// stock and a 256 MB settings file are moved aside whole under the dated
// name (no copy of them), and the defaults take their place at once.
TEST(DataFileFaults, HugeFilesAreMovedAsideUnread) {
  const struct {
    QString name;
    qint64 size;
    bool (*load)(ProgramContext&);
  } cases[] = {
      {kProbabilityFileName, qint64{2} << 30, &LoadProbabilityData},
      {kEnvironmentFileName, qint64{256} << 20, &LoadEnvironment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    TestProgram program;
    program.ctx.env.KindCount = 6;
    {
      QFile file(program.path(c.name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.write("1\r\n") == 3 && file.resize(c.size));
    }
    EXPECT_FALSE(c.load(program.ctx));
    const QString kept = c.name + QStringLiteral(".damaged-20150301-090507");
    ASSERT_FALSE(program.prompter.texts().isEmpty());
    EXPECT_TRUE(program.prompter.texts()[0].contains(kept));
    EXPECT_EQ(QFileInfo(program.path(kept)).size(), c.size);
    EXPECT_LT(QFileInfo(program.path(c.name)).size(), 64 * 1024) << "the defaults";
  }
}

// A settings file of 100,000 "0" lines (0 kinds in use) is no settings file.
TEST(DataFileFaults, ManyZeroLinesAreNoSettings) {
  TestProgram program;
  QByteArray zeros;
  for (int line = 0; line < 100000; ++line) zeros += "0\r\n";
  program.writeFile(kEnvironmentFileName, zeros);
  EXPECT_FALSE(LoadEnvironment(program.ctx));
  EXPECT_EQ(program.ctx.env.KindCount, 6);
  EXPECT_EQ(program.readFile("KANKYOU.REC.damaged-20150301-090507"), zeros);
}

// A program folder that cannot be written (a read-only copy): one message,
// the stock that is there is used as it is, defaults stand in for the
// settings, and no later check or load repeats the message.
TEST(DataFileFaults, ReadOnlyFolderIsToldOnce) {
  TestProgram program;
  program.ctx.env.KindCount = 6;
  program.writeFile(kProbabilityFileName, RecordBytes(OneDrawn()));
  const QByteArray before = program.readFile(kProbabilityFileName);
  FailingFileCalls calls(FailingFileCalls::Step::Create, EROFS);
  program.ctx.fileCalls = &calls;

  EXPECT_FALSE(CheckProgramFolder(program.ctx, true));
  EXPECT_FALSE(LoadEnvironment(program.ctx));
  EXPECT_TRUE(LoadProbabilityData(program.ctx));
  for (int activation = 0; activation < 3; ++activation) EnsureDataFiles(program.ctx);
  EXPECT_FALSE(CheckProgramFolder(program.ctx, true));

  const QStringList texts = program.prompter.texts();
  ASSERT_EQ(texts.size(), 1) << texts.join("\n---\n").toStdString();
  EXPECT_TRUE(
      texts[0].startsWith(QStringLiteral("プログラムのフォルダーに書き込めません。\n"
                                         "原因: 書き込みが許可されていません")));
  EXPECT_TRUE(texts[0].contains(program.folder.path()));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("書き込みのできるフォルダーにコピー")));
  EXPECT_EQ(program.ctx.prob.DrawnCount[0], 1) << "the stock on disk is used";
  EXPECT_EQ(program.ctx.env.KindCount, 6);
  EXPECT_EQ(program.readFile(kProbabilityFileName), before);
  EXPECT_EQ(FilesIn(program.folder.path()), QStringList{kProbabilityFileName});

  // A draw's save still fails, with its own message; the stock stays.
  program.ctx.prob.DrawnCount[5] = 1;
  EXPECT_FALSE(SaveProbabilityData(program.ctx));
  EXPECT_EQ(program.prompter.texts().size(), 2);
  EXPECT_EQ(program.readFile(kProbabilityFileName), before);

  // Once the folder can be written, the missing settings file is recreated.
  program.ctx.fileCalls = nullptr;
  program.prompter.clear();
  EnsureDataFiles(program.ctx);
  EXPECT_EQ(program.prompter.texts().value(0), QStringLiteral("環境データを初期値にします。"));
  EXPECT_TRUE(QFile::exists(program.path(kEnvironmentFileName)));
}

// A rebuild whose save fails (a full disk) is not started again at the next
// activation; a save that succeeds later lets the check work again.
TEST(DataFileFaults, FailedRebuildIsNotRepeated) {
  TestProgram program;
  FailingFileCalls calls(FailingFileCalls::Step::Write, ENOSPC);
  program.ctx.fileCalls = &calls;
  program.writeFile(kEnvironmentFileName, "x");
  EnsureDataFiles(program.ctx);
  // The failure says what it is, and no "初期設定にしました" follows it.
  const QStringList first = program.prompter.texts();
  ASSERT_EQ(first.size(), 2) << first.join("\n---\n").toStdString();
  EXPECT_EQ(first[0], QStringLiteral("確率データを初期値にします。"));
  EXPECT_TRUE(first[1].startsWith(QStringLiteral("抽選データ「KAKURITU.REC」を保存できません！")));
  EXPECT_TRUE(first[1].contains(QStringLiteral("ディスクの空き容量が足りません")));
  EXPECT_FALSE(StockMayBeDrawn(program.ctx)) << "the factory stock is not on disk";
  // The defaults stand in memory; the next reading of the still missing file
  // does not start the rebuild again either.
  EXPECT_FALSE(LoadProbabilityData(program.ctx));
  EnsureDataFiles(program.ctx);
  EnsureDataFiles(program.ctx);
  EXPECT_EQ(program.prompter.texts(), first);
  EXPECT_EQ(FilesIn(program.folder.path()), QStringList{kEnvironmentFileName});

  program.ctx.fileCalls = nullptr;
  program.writeFile(kEnvironmentFileName, "x");
  ASSERT_TRUE(SaveEnvironment(program.ctx));
  EnsureDataFiles(program.ctx);
  EXPECT_TRUE(QFile::exists(program.path(kProbabilityFileName)));
}

}  // namespace
