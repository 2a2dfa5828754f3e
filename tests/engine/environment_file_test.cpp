/*
 * Tests the environment settings file: the factory layout that BuildDefaultEnvironment writes, a
 * field visitor that must reach every value, save and read round trips, and the rebuild that
 * follows a missing or damaged file. Loading a bad file warns, rebuilds the defaults and writes a
 * good file. It then marks the strip rebuild and the speed measurement as follow-up work in
 * ctx.run.FollowUp instead of calling the window hooks. Saves store the current screen size, and a
 * folder in the file's place makes both a save and a rebuild fail with a report.
 */
#include "engine/data_files.h"
#include "engine/durable_file.h"
#include "engine/record_file.h"
#include "support/record_mutator.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Splits on LF only, so each CR LF line keeps its trailing CR; the final LF yields an empty last
// piece, which is dropped so the count equals the number of lines, e.g. "0\r\n1\r\n" gives "0\r"
// and "1\r".
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The engine's part of a rebuild; the strips and the speed measurements are
// left to the window layer, which has its own messages for them.
const QStringList kRebuildMessages = {QStringLiteral("環境設定データを初期設定にしました。")};

TEST(EnvironmentFile, FactoryFileLayout) {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  const QByteArray bytes = program.readFile(kEnvironmentFileName);
  const QList<QByteArray> lines = Lines(bytes);
  // The factory file holds exactly 322 values, one per line; the damaged cases below rely on this
  // count, and dropping the last value leaves 321.
  ASSERT_EQ(lines.size(), 322);
  for (const QByteArray& line : lines) EXPECT_TRUE(line.endsWith('\r')) << "every line ends CR LF";
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(lines[0], "0\r");
  EXPECT_EQ(lines[1], "16777215\r");
  EXPECT_EQ(lines[2], QByteArray::fromHex("22826c827220835383568362834e220d"));  // "ＭＳ ゴシック"
  EXPECT_EQ(lines[3], "#TRUE#\r");
  EXPECT_EQ(lines[4], "#FALSE#\r");
  EXPECT_EQ(lines[19], "6\r");
  EXPECT_EQ(lines[6],
            "\"" + QDir(program.folder.path()).filePath("start.wav").toLocal8Bit() + "\"\r");
  // No strips built for the screen yet (the window layer builds them next):
  // the saved size says so, and a start that ends here builds them next time.
  EXPECT_EQ(lines[280], "0\r");
  EXPECT_EQ(lines[281], "0\r");
  EXPECT_EQ(lines[284], "#TRUE#\r") << "DisplayDemoOnly";
  EXPECT_EQ(lines[321], "0\r");
}

// FieldCounter counts each visit, so a field the visitor skips makes the count fall short of
// kEnvironmentValueCount.
TEST(EnvironmentFile, TheFieldListHoldsEveryValue) {
  EnvironmentData e;
  FieldCounter counter;
  VisitEnvironmentFields(e, counter);
  EXPECT_EQ(counter.count, kEnvironmentValueCount);
}

TEST(EnvironmentFile, RoundTripOfEveryFieldChanged) {
  TestProgram program;
  EnvironmentData changed;
  RecordMutator mutator;
  // The mutator visits every field, so a value saved or read in the wrong slot shows up as a
  // difference below.
  VisitEnvironmentFields(changed, mutator);
  program.screen = QSize(1280, 1024);
  program.ctx.env = changed;
  ASSERT_TRUE(SaveEnvironment(program.ctx));

  EnvironmentData back;
  RecordReadError error;
  ASSERT_TRUE(ReadEnvironmentFile(program.path(kEnvironmentFileName), back, &error))
      << error.valueNumber << " " << error.problem.toStdString();
  changed.SavedScreenSize = {1280, 1024};  // a save always stores the screen it ran on
  // The screen width and height are left out by zeroing them on both sides; a save overwrites them
  // in memory from the screen it runs on.
  back.ScreenWidth = changed.ScreenWidth = 0;
  back.ScreenHeight = changed.ScreenHeight = 0;
  EXPECT_EQ(back, changed);
}

TEST(EnvironmentFile, CommasInsteadOfLineEndsLoadTheSameValues) {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  QByteArray bytes = program.readFile(kEnvironmentFileName);
  // Every CR LF becomes a comma, so the whole file is one comma-separated line; the load must
  // still succeed and raise no message.
  bytes.replace("\r\n", ",");
  program.writeFile(kEnvironmentFileName, bytes);
  const EnvironmentData expected = program.ctx.env;
  // Clearing the prompter first lets the check below catch any message the load itself raises.
  program.prompter.clear();
  program.ctx.env = EnvironmentData();
  EXPECT_TRUE(LoadEnvironment(program.ctx));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
  // The screen size is taken from expected, so the comparison covers only the values read from the
  // file.
  program.ctx.env.ScreenWidth = expected.ScreenWidth;
  program.ctx.env.ScreenHeight = expected.ScreenHeight;
  EXPECT_EQ(program.ctx.env, expected);
}

// A damaged file: the message, then the whole factory rebuild, and a good file on disk.
struct DamagedFile {
  // Also used as the suffix of the generated test name.
  const char* name;
  int line;  // 1-based line to replace, 0 to drop the last line
  QByteArray replacement;
};

class DamagedEnvironmentFile : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedEnvironmentFile, IsRebuiltAfterTheMessage) {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  QList<QByteArray> lines = Lines(program.readFile(kEnvironmentFileName));
  // A line of 0 drops the last value; any other number overwrites that 1-based line, adding back
  // the CR that Lines kept.
  if (GetParam().line == 0)
    lines.removeLast();
  else
    lines[GetParam().line - 1] = GetParam().replacement + "\r";
  // Joining with LF and adding a final LF restores the CR LF endings, since each line still ends
  // in CR.
  program.writeFile(kEnvironmentFileName, lines.join('\n') + "\n");

  program.prompter.clear();
  int pictureRebuilds = 0;
  QList<int> measured;
  // The hooks only count calls, so the test can prove the engine itself never rebuilds the
  // pictures or measures the speeds.
  program.ctx.hooks.rebuildDrumPictures = [&] {
    ++pictureRebuilds;
    return true;
  };
  program.ctx.hooks.measureDrumSpeed = [&](int screen) { measured << screen; };
  // LoadEnvironment returns false whenever it had to rebuild, even though a good file is written.
  EXPECT_FALSE(LoadEnvironment(program.ctx));

  QStringList expected = {
      QStringLiteral("環境データの再作成\n壊れたファイルを「KANKYOU.REC."
                     "damaged-20150301-090507」として残しました。")};
  expected << kRebuildMessages;
  EXPECT_EQ(program.prompter.texts(), expected);
  // Only the first message, the damage warning, must carry the warning icon.
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Warning);
  // The engine opens no window: the strips and the speeds are left to do.
  EXPECT_EQ(pictureRebuilds, 0);
  EXPECT_TRUE(measured.isEmpty());
  EXPECT_TRUE(program.ctx.run.FollowUp.rebuildDrumStrips);
  EXPECT_TRUE(program.ctx.run.FollowUp.measureDrumSpeeds);
  // The rebuilt file is back to all 322 lines, with the default six kinds.
  EXPECT_EQ(Lines(program.readFile(kEnvironmentFileName)).size(), 322);
  EXPECT_EQ(program.ctx.env.KindCount, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedEnvironmentFile,
    ::testing::Values(DamagedFile{"321Values", 0, {}}, DamagedFile{"Int16Overflow", 13, "32768"},
                      DamagedFile{"TextWhereNumber", 20, "\"six\""},
                      DamagedFile{"FlagGarbage", 4, "#MAYBE#"},
                      DamagedFile{"UnclosedText", 21, "\"１等"}, DamagedFile{"NoKinds", 20, "0"},
                      DamagedFile{"ThirteenKinds", 20, "13"}, DamagedFile{"FiveBoxes", 121, "5"},
                      DamagedFile{"LogFilterBeyondTheKinds", 287, "13"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no file at all, the load still rebuilds, shows the rebuild message first and leaves a file
// on disk.
TEST(EnvironmentFile, MissingFileIsRebuilt) {
  TestProgram program;
  EXPECT_FALSE(LoadEnvironment(program.ctx));
  EXPECT_EQ(program.prompter.texts().first(), QStringLiteral("環境データの再作成"));
  EXPECT_TRUE(QFile::exists(program.path(kEnvironmentFileName)));
}

TEST(EnvironmentFile, SaveStoresTheCurrentScreenSize) {
  TestProgram program;
  BuildDefaultEnvironment(program.ctx);
  // With DrumStripsOutdated cleared, the save stores the real screen size instead of the zero size
  // a fresh rebuild saves.
  program.ctx.run.DrumStripsOutdated = false;  // the strips were built since
  program.screen = QSize(1920, 1080);
  // The old 800 by 600 size must be replaced by the 1920 by 1080 screen.
  program.ctx.env.SavedScreenSize = {800, 600};
  ASSERT_TRUE(SaveEnvironment(program.ctx));
  const QList<QByteArray> lines = Lines(program.readFile(kEnvironmentFileName));
  EXPECT_EQ(lines[280], "1920\r");
  EXPECT_EQ(lines[281], "1080\r");
  EXPECT_EQ(program.ctx.env.ScreenWidth, 1920);
}

TEST(EnvironmentFile, RebuildLeavesItsWindowsToTheWindowLayer) {
  TestProgram program;
  QStringList opened;
  program.ctx.hooks.rebuildDrumPictures = [&] {
    opened << QStringLiteral("pictures");
    return true;
  };
  program.ctx.hooks.measureDrumSpeed = [&](int screen) {
    opened << QStringLiteral("measure %1").arg(screen);
  };
  // Non-default DisplayMode and MenuHidden values check that the rebuild resets them to 0.
  program.ctx.env.DisplayMode = -1;
  program.ctx.env.MenuHidden[3] = 1;
  const EnvironmentRebuild rebuild = BuildDefaultEnvironment(program.ctx);
  EXPECT_TRUE(rebuild.saved);
  EXPECT_TRUE(rebuild.followUp.rebuildDrumStrips);
  EXPECT_TRUE(rebuild.followUp.measureDrumSpeeds);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(program.ctx.env.PictureRebuild, 0);
  EXPECT_EQ(program.ctx.env.DisplayMode, 0);
  EXPECT_EQ(program.ctx.env.MenuHidden[3], 0);
  // The rebuild alone shows exactly one message, an information one with the initialisation title.
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_EQ(program.prompter.calls[0].title, QStringLiteral("環境設定の初期化"));
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Information);
  // Saved as made for strips not built yet, so that a start that ends here
  // builds them the next time.
  EnvironmentData saved;
  ASSERT_TRUE(ReadEnvironmentFile(program.path(kEnvironmentFileName), saved));
  EXPECT_EQ(saved.SavedScreenSize, (std::array<qint16, 2>{0, 0}));
}

TEST(EnvironmentFile, AFailedRebuildLeavesNothingToDo) {
  TestProgram program;
  // A folder in the file's place cannot be replaced, whatever rights the test has.
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(kEnvironmentFileName));
  const EnvironmentRebuild rebuild = BuildDefaultEnvironment(program.ctx);
  // The save fails on the folder, so the rebuild reports saved as false.
  EXPECT_FALSE(rebuild.saved);
  // The strips and the measurements would fail on the same folder again.
  EXPECT_FALSE(program.ctx.run.FollowUp.rebuildDrumStrips);
  EXPECT_FALSE(program.ctx.run.FollowUp.measureDrumSpeeds);
}

TEST(EnsureDataFiles, RecreatesWhatIsMissing) {
  struct Case {
    bool environmentThere;
    bool probabilityThere;
    QStringList firstMessages;
  } cases[] = {
      {true, true, {}},
      {false, true, {QStringLiteral("環境データを初期値にします。")}},
      {true,
       false,
       {QStringLiteral("確率データを初期値にします。"),
        QStringLiteral("抽選データを初期設定にしました。")}},
      {false, false, {QStringLiteral("環境データを初期値にします。")}},
  };
  for (const Case& c : cases) {
    TestProgram program;
    // The environment file is written in lower case, so a name that differs only in letter case
    // must count as present.
    if (c.environmentThere) program.writeFile(kEnvironmentFileName.toLower(), "x");
    if (c.probabilityThere) program.writeFile(kProbabilityFileName, "x");
    EnsureDataFiles(program.ctx);
    const QStringList texts = program.prompter.texts();
    if (c.firstMessages.isEmpty()) {
      EXPECT_TRUE(texts.isEmpty()) << "a file named in other letters counts as there";
    } else {
      ASSERT_GE(texts.size(), c.firstMessages.size());
      EXPECT_EQ(texts.mid(0, c.firstMessages.size()), c.firstMessages);
    }
    // With both files missing there are four messages; the probability notice is third, after the
    // two from the environment rebuild.
    if (!c.environmentThere && !c.probabilityThere) {
      EXPECT_EQ(texts.size(), 4);
      EXPECT_EQ(texts[2], QStringLiteral("確率データを初期値にします。"));
    }
    // In every case, both files exist afterwards under names found without regard to case.
    EXPECT_TRUE(!FindFileIgnoringCase(program.folder.path(), kEnvironmentFileName).isEmpty());
    EXPECT_TRUE(!FindFileIgnoringCase(program.folder.path(), kProbabilityFileName).isEmpty());
  }
}

TEST(EnvironmentFile, AFailedSaveIsReported) {
  TestProgram program;
  // A folder in the file's place cannot be replaced, whatever rights the test has.
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(kEnvironmentFileName));
  program.ctx.env.KindCount = 6;
  EXPECT_FALSE(SaveEnvironment(program.ctx));
  // A failed save shows exactly one warning, starting with the cannot-save text.
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_TRUE(
      program.prompter.calls[0].text.startsWith(QStringLiteral("環境データを保存できません！")));
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Warning);
}

}  // namespace
