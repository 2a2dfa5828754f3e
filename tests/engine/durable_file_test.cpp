#include "engine/durable_file.h"
#include "engine/data_files.h"
#include "engine/record_file.h"
#include "support/failing_file_calls.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <cerrno>

namespace {

// count pieces "piece 1\n" ... in turn; each must arrive in an empty chunk.
ChunkSource PiecesSource(int count) {
  return [count, made = 0](QByteArray& chunk) mutable {
    if (!chunk.isEmpty()) return ChunkStep::Failed;
    chunk = "piece " + QByteArray::number(++made) + '\n';
    return made < count ? ChunkStep::More : ChunkStep::Done;
  };
}

QStringList DurableFilesIn(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a killed save leaves behind goes with the next save of the same file;
// everything else in the program folder stays, however alike its name.
TEST(DurableFile, NextSaveRemovesOnlyLeftoversOfThatFile) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {".KAKURITU.REC.pomu-save-ZikyCm", true},  // our temporary name
      {".KAKURITU.REC.pomu-save-a1B2c3", true},
      {"KAKURITU.REC.250301", false},  // the operator's dated copy
      {"KAKURITU.REC.backup", false},
      {"KAKURITU.REC.ZikyCm", false},
      {".KAKURITU.REC.pomu-save-ZikyCmX", false},  // seven characters
      {".KAKURITU.REC.pomu-save-Ziky-m", false},
      {".kakuritu.rec.pomu-save-ZikyCm", false},  // another file where names keep case
      {".KANKYOU.REC.pomu-save-ZikyCm", false},   // the other file's: its own save clears it
      {"KAKURITU.REC.pomu-save-ZikyCm", false},
  };
  TestProgram program;
  for (const Case& c : cases) program.writeFile(c.name, "left over");
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(".KAKURITU.REC.pomu-save-Folder"));

  program.ctx.prob = FactoryProbabilityData();
  ASSERT_TRUE(SaveProbabilityData(program.ctx));

  for (const Case& c : cases) EXPECT_EQ(QFile::exists(program.path(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(QFileInfo(program.path(".KAKURITU.REC.pomu-save-Folder")).isDir());
  ProbabilityData read;
  EXPECT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), read));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

TEST(DurableFile, LeftoverSymbolicLinkIsNotFollowedOrRemoved) {
  TestProgram program;
  program.writeFile("precious.txt", "keep me");
  const QString link = ".KAKURITU.REC.pomu-save-AbCdEf";
  ASSERT_TRUE(QFile::link(program.path("precious.txt"), program.path(link)));
  EXPECT_EQ(RemoveLeftoverSaveFiles(program.path(kProbabilityFileName)), 0);
  EXPECT_EQ(program.readFile("precious.txt"), "keep me");
  EXPECT_TRUE(QFileInfo(program.path(link)).isSymLink());
}

TEST(DurableFile, PlaceOfADataFile) {
  TestProgram program;
  program.writeFile("plain", "x");
  ASSERT_TRUE(QFile::link(program.path("plain"), program.path("link")));
  ASSERT_TRUE(QFile::link(program.path("gone"), program.path("dangling")));
  ASSERT_TRUE(QDir(program.folder.path()).mkdir("folder"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(program.path("pipe")).constData(), 0644), 0);
  const struct {
    const char* name;
    DataFilePlace place;
  } cases[] = {{"absent", DataFilePlace::Missing}, {"plain", DataFilePlace::RegularFile},
               {"link", DataFilePlace::Other},     {"dangling", DataFilePlace::Other},
               {"folder", DataFilePlace::Other},   {"pipe", DataFilePlace::Other}};
  for (const auto& c : cases) EXPECT_EQ(DataFilePlaceOf(program.path(c.name)), c.place) << c.name;
  // A dangling link still takes the name: the file is not simply missing.
  EXPECT_EQ(FindFileIgnoringCase(program.folder.path(), "DANGLING"), program.path("dangling"));
}

// Each step of a save failing in turn, as a full disk, a quota, a failing
// disk or a refused rename does it: the old stock stays byte for byte, no
// temporary file is left, and the operator reads the folder and the cause.
TEST(DurableFile, FailedStepKeepsTheOldFileAndSaysWhy) {
  using Step = FailingFileCalls::Step;
  const struct {
    const char* what;
    Step step;
    int code;
    const char* cause;
  } cases[] = {
      {"read-only disk", Step::Create, EROFS, "書き込みが許可されていません"},
      {"no permission", Step::Create, EACCES, "書き込みが許可されていません"},
      {"disk full midway", Step::Write, ENOSPC, "ディスクの空き容量が足りません"},
      {"quota", Step::Write, EDQUOT, "ディスクの空き容量が足りません"},
      {"flush to disk", Step::Fsync, EIO, "ディスクの読み書きでエラーが起きました"},
      {"full at close", Step::Close, ENOSPC, "ディスクの空き容量が足りません"},
      {"rename refused", Step::Rename, EPERM, "書き込みが許可されていません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram program;
    program.ctx.prob = FactoryProbabilityData();
    ASSERT_TRUE(SaveProbabilityData(program.ctx));
    const QByteArray before = program.readFile(kProbabilityFileName);

    FailingFileCalls calls(c.step, c.code);
    program.ctx.fileCalls = &calls;
    program.ctx.prob.DrawnCount[0] = 1;
    EXPECT_FALSE(SaveProbabilityData(program.ctx));

    EXPECT_EQ(program.readFile(kProbabilityFileName), before);
    EXPECT_EQ(DurableFilesIn(program.folder.path()), QStringList{kProbabilityFileName});
    ASSERT_EQ(program.prompter.calls.size(), 1);
    const QString text = program.prompter.calls[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "抽選データ「KAKURITU.REC」を保存できません！(本数、任意、時間､本数帯確率)\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("原因: ") + QString::fromUtf8(c.cause)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("フォルダー: ") + program.folder.path()));
    EXPECT_TRUE(
        text.contains(QStringLiteral("(詳細: ") + QString::fromLocal8Bit(strerror(c.code))));
    EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(program.ctx.prob.DrawnCount[0], 1) << "the record in memory stays";

    // The same step failing in a streamed save of several pieces.
    program.writeFile("export.CSV", "old export");
    FileFailure failure;
    EXPECT_FALSE(
        WriteFileDurablyFrom(program.path("export.CSV"), PiecesSource(5), &failure, calls));
    EXPECT_EQ(program.readFile("export.CSV"), "old export");
    EXPECT_EQ(DurableFilesIn(program.folder.path()), (QStringList{"KAKURITU.REC", "export.CSV"}));
    EXPECT_EQ(failure.code, c.code);
  }
}

// A source that cannot go on after some pieces were written: the old file
// stays whole and the pieces written go with the temporary file.
TEST(DurableFile, StreamedSaveThatFailsPartWayKeepsTheOldFile) {
  TestProgram program;
  program.writeFile("export.CSV", "old export");
  int pieces = 0;
  FileFailure failure;
  const bool saved = WriteFileDurablyFrom(
      program.path("export.CSV"),
      [&pieces](QByteArray& chunk) {
        if (++pieces == 3) return ChunkStep::Failed;
        chunk.fill('x', 100000);
        return ChunkStep::More;
      },
      &failure);
  EXPECT_FALSE(saved);
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(program.readFile("export.CSV"), "old export");
  EXPECT_EQ(DurableFilesIn(program.folder.path()), QStringList{"export.CSV"});
  EXPECT_EQ(failure.code, 0);
  EXPECT_EQ(failure.step, QStringLiteral("produce"));
}

// The pieces arrive in order, each in an emptied chunk, and make the file.
TEST(DurableFile, StreamedSaveWritesThePiecesInOrder) {
  TestProgram program;
  program.writeFile("export.CSV", "old export");
  ASSERT_TRUE(WriteFileDurablyFrom(program.path("export.CSV"), PiecesSource(4)));
  EXPECT_EQ(program.readFile("export.CSV"), "piece 1\npiece 2\npiece 3\npiece 4\n");
  EXPECT_EQ(DurableFilesIn(program.folder.path()), QStringList{"export.CSV"});

  // A link in the file's place is refused before anything is made.
  ASSERT_TRUE(QFile::link(program.path("export.CSV"), program.path("link.CSV")));
  int asked = 0;
  EXPECT_FALSE(WriteFileDurablyFrom(program.path("link.CSV"), [&asked](QByteArray&) {
    ++asked;
    return ChunkStep::Done;
  }));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(program.readFile("export.CSV"), "piece 1\npiece 2\npiece 3\npiece 4\n");
}

TEST(DurableFile, FullDiskKeepsTheSettingsFile) {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  const QByteArray before = program.readFile(kEnvironmentFileName);
  program.prompter.clear();
  FailingFileCalls calls(FailingFileCalls::Step::Write, ENOSPC);
  program.ctx.fileCalls = &calls;
  program.ctx.env.SpinTime1 = 9;
  EXPECT_FALSE(SaveEnvironment(program.ctx));
  EXPECT_EQ(program.readFile(kEnvironmentFileName), before);
  EXPECT_EQ(DurableFilesIn(program.folder.path()), QStringList{kEnvironmentFileName});
  EXPECT_EQ(program.prompter.texts(),
            QStringList{QStringLiteral("環境データを保存できません！\n"
                                       "原因: ディスクの空き容量が足りません\n"
                                       "フォルダー: %1\n(詳細: %2)")
                            .arg(program.folder.path(), QString::fromLocal8Bit(strerror(ENOSPC)))});
}

}  // namespace
