/*
 * Tests the probability record file and the recomputation of the stock's probabilities. Each test
 * builds a TestProgram whose folder holds the file, then drives BuildDefaultProbabilityData,
 * SaveProbabilityData, LoadProbabilityData or ReadProbabilityFile, and checks both the bytes on
 * disk and the prompts recorded by the scripted prompter. The RecomputeProbabilities tests need no
 * files: they fill a ProbabilityData by hand and call CheckLastKindExhausted first, because it can
 * rewrite DrawProb before the recomputation reads it.
 */
#include "engine/data_files.h"
#include "engine/record_file.h"
#include "support/record_mutator.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>

#include <numeric>

namespace {

// Splitting on LF leaves an empty piece after the file's final newline, so it is removed; each
// line keeps its CR, which is why the expected lines end in "\r".
QList<QByteArray> ProbabilityLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TEST(ProbabilityFile, FactoryFileLayout) {
  TestProgram program;
  BuildDefaultProbabilityData(program.ctx);
  const QList<QByteArray> lines = ProbabilityLines(program.readFile(kProbabilityFileName));
  // 161 lines; the "160 values" case further down shows that one line fewer makes the file
  // unreadable.
  ASSERT_EQ(lines.size(), 161);
  EXPECT_EQ(lines[0], "1\r");
  EXPECT_EQ(lines[2], ".01266\r");
  EXPECT_EQ(lines[3], ".01266\r");
  EXPECT_EQ(lines[22], ".63291\r");
  EXPECT_EQ(lines[26], "0\r");
  EXPECT_EQ(lines[48], "79\r");
  EXPECT_EQ(lines[49], "79\r");
  EXPECT_EQ(lines[153], "#00:00:00#\r");
  EXPECT_EQ(lines[160], "0\r");
  // Building the factory data reports itself with exactly one message, whose text and title are
  // checked here.
  EXPECT_EQ(program.prompter.texts(),
            QStringList{QStringLiteral("抽選データを初期設定にしました。")});
  EXPECT_EQ(program.prompter.calls[0].title, QStringLiteral("抽選データの初期化"));
  EXPECT_EQ(program.ctx.prob.CurrentDrawNo, 1);
}

TEST(ProbabilityFile, TheFieldListHoldsEveryValue) {
  ProbabilityData p;
  // The visitor calls the counter once per field, so a field left out of VisitProbabilityFields
  // would make the count fall short of kProbabilityValueCount.
  FieldCounter counter;
  VisitProbabilityFields(p, counter);
  EXPECT_EQ(counter.count, kProbabilityValueCount);
}

TEST(ProbabilityFile, RoundTripOfEveryFieldChanged) {
  TestProgram program;
  ProbabilityData changed;
  RecordMutator mutator;
  // The mutator changes every field through the same visitor, so the round trip covers each value
  // the file holds.
  VisitProbabilityFields(changed, mutator);
  program.ctx.prob = changed;
  ASSERT_TRUE(SaveProbabilityData(program.ctx));
  // The file itself, without the rules of the counts, which these values break.
  ProbabilityData read;
  ASSERT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), read));
  // CurrentDrawNo does not come back as the mutator set it but as TotalCount minus RemainingCount
  // plus one, so the expected value is derived the same way.
  changed.CurrentDrawNo = changed.TotalCount - changed.RemainingCount + 1;
  EXPECT_EQ(read, changed);
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

TEST(ProbabilityFile, DamagedFilesAreRebuilt) {
  struct Case {
    const char* name;
    // The line number is 1-based, so a case's line N replaces index N-1.
    int line;  // 0: drop the last line
    QByteArray replacement;
  } cases[] = {{"160 values", 0, {}},
               {"probability not a number", 3, "x.5"},
               {"count beyond 32 bits", 1, "4294967296"},
               {"bad time", 154, "#25:00:00#"}};
  for (const Case& c : cases) {
    TestProgram program;
    BuildDefaultProbabilityData(program.ctx);
    // These in-memory changes must not survive: after the failed load, ctx.prob must equal the
    // factory data rather than these values.
    program.ctx.prob.DrawnCount[5] = 7;
    program.ctx.prob.CurrentDrawNo = 40;
    QList<QByteArray> lines = ProbabilityLines(program.readFile(kProbabilityFileName));
    if (c.line == 0)
      lines.removeLast();
    else
      lines[c.line - 1] = c.replacement + "\r";
    program.writeFile(kProbabilityFileName, lines.join('\n') + "\n");
    // Only the load's own messages should be counted, so the messages from building the file are
    // dropped first.
    program.prompter.clear();
    EXPECT_FALSE(LoadProbabilityData(program.ctx)) << c.name;
    // Each failed load gives two messages in order: a warning that the file was damaged and kept
    // under another name, then the factory-reset notice.
    EXPECT_EQ(program.prompter.texts(),
              (QStringList{QStringLiteral("確率データの再設定　(本数、任意、時間､本数帯確率)\n"
                                          "壊れたファイルを「KAKURITU.REC.damaged-20150301-"
                                          "090507」として残しました。"),
                           QStringLiteral("抽選データを初期設定にしました。")}))
        << c.name;
    EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(program.ctx.prob, FactoryProbabilityData()) << c.name;
    EXPECT_EQ(ProbabilityLines(program.readFile(kProbabilityFileName)).size(), 161);
  }
}

TEST(ProbabilityFile, FailedSaveSaysSoAndKeepsTheRecord) {
  TestProgram program;
  // A folder under the file's name makes the save fail.
  ASSERT_TRUE(QDir(program.folder.path()).mkdir(kProbabilityFileName));
  program.ctx.prob = FactoryProbabilityData();
  program.ctx.prob.DrawnCount[0] = 1;
  EXPECT_FALSE(SaveProbabilityData(program.ctx));
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_TRUE(program.prompter.calls[0].text.startsWith(QStringLiteral(
      "抽選データ「KAKURITU.REC」を保存できません！(本数、任意、時間､本数帯確率)\n")));
  // The failed save leaves the in-memory record as it was.
  EXPECT_EQ(program.ctx.prob.DrawnCount[0], 1);
}

// The stock drawn by hand, then recomputed.
ProbabilityData Stock(std::initializer_list<qint32> set, std::initializer_list<qint32> drawn) {
  // The remaining counts and probabilities are left for CheckLastKindExhausted and
  // RecomputeProbabilities to fill in.
  ProbabilityData p;
  std::copy(set.begin(), set.end(), p.SetCount.begin());
  std::copy(drawn.begin(), drawn.end(), p.DrawnCount.begin());
  p.TotalCount = std::accumulate(set.begin(), set.end(), 0);
  return p;
}

TEST(RecomputeProbabilities, StockDrawn) {
  // The total is 79 and one of kind 0 has been drawn, so 78 remain: kind 0 gets probability 0 and
  // kind 1 gets 3/78.
  ProbabilityData p = Stock({1, 3, 5, 10, 10, 50}, {1, 0, 0, 0, 0, 0});
  qint16 exhausted = 0;
  CheckLastKindExhausted(p, 6, exhausted);
  RecomputeProbabilities(p, 6, exhausted);
  EXPECT_EQ(p.RemainingCount, 78);
  EXPECT_EQ(p.NaturalProb[0], 0.0f);
  EXPECT_EQ(p.DrawProb[0], 0.0f);
  EXPECT_EQ(p.NaturalProb[1], static_cast<float>(3.0 / 78));
  const double others = static_cast<double>(p.NaturalProb[1]) + p.NaturalProb[2] +
                        p.NaturalProb[3] + p.NaturalProb[4];
  // The last kind is not divided out but gets 1 minus the others' sum, so the probabilities add up
  // to exactly 1.
  EXPECT_EQ(p.NaturalProb[5], static_cast<float>(1.0 - others));
  EXPECT_NEAR(p.NaturalProb[5], 50.0 / 78, 1e-6);
  EXPECT_EQ(p.DrawProb[5], p.NaturalProb[5]);
}

TEST(RecomputeProbabilities, ManualProbabilitiesWithAnExhaustedKind) {
  // With 2+2+0+8 = 12 left, kind 2 is used up but the last kind is not, so exhausted stays 0 and
  // the manual probabilities are kept.
  ProbabilityData p = Stock({2, 3, 4, 10}, {0, 1, 4, 2});
  p.ManualProbOn = 1;
  p.DrawProb = {0.2f, 0.3f, 0.1f, 0.4f};
  qint16 exhausted = 0;
  CheckLastKindExhausted(p, 4, exhausted);
  EXPECT_EQ(exhausted, 0);
  RecomputeProbabilities(p, 4, exhausted);
  EXPECT_EQ(p.DrawProb[0], 0.2f);
  EXPECT_EQ(p.DrawProb[1], 0.3f);
  EXPECT_EQ(p.DrawProb[2], 0.0f) << "an exhausted kind is never drawn";
  // The last kind again takes the remainder, 1 minus 0.2 minus 0.3, summed in double.
  EXPECT_EQ(p.DrawProb[3], static_cast<float>(1.0 - (0.2f + static_cast<double>(0.3f))));
  EXPECT_EQ(p.NaturalProb[1], static_cast<float>(2.0 / 12));
}

TEST(RecomputeProbabilities, LastKindExhaustedReplacesManualProbabilities) {
  // The last kind has 5 of 5 drawn, so CheckLastKindExhausted sets the flag to -1 and copies
  // NaturalProb into DrawProb. The recomputation then gives each of the 4 remaining items an equal
  // share: 2/4 for kinds 0 and 1.
  ProbabilityData p = Stock({2, 3, 5}, {0, 1, 5});
  p.ManualProbOn = 1;
  p.NaturalProb = {0.5f, 0.5f, 0.0f};
  p.DrawProb = {0.1f, 0.1f, 0.8f};
  qint16 exhausted = 0;
  CheckLastKindExhausted(p, 3, exhausted);
  EXPECT_EQ(exhausted, -1);
  EXPECT_EQ(p.DrawProb[0], 0.5f);
  EXPECT_EQ(p.DrawProb[1], 0.5f);
  RecomputeProbabilities(p, 3, exhausted);
  EXPECT_EQ(p.DrawProb[0], static_cast<float>(2.0 / 4));
  EXPECT_EQ(p.DrawProb[1], static_cast<float>(2.0 / 4));
  EXPECT_EQ(p.DrawProb[2], 0.0f);
}

TEST(RecomputeProbabilities, NoStockLeftDividesByNothing) {
  // Every item is drawn, so RemainingCount is 0. No probability becomes NaN, and the last kind's
  // remainder makes it 1.
  ProbabilityData p = Stock({1, 2, 3}, {1, 2, 3});
  p.NaturalProb = {0.25f, 0.25f, 0.5f};
  p.DrawProb = {0.25f, 0.25f, 0.5f};
  qint16 exhausted = 0;
  CheckLastKindExhausted(p, 3, exhausted);
  RecomputeProbabilities(p, 3, exhausted);
  EXPECT_EQ(p.RemainingCount, 0);
  EXPECT_EQ(p.NaturalProb[0], 0.0f);
  EXPECT_EQ(p.NaturalProb[1], 0.0f);
  EXPECT_EQ(p.NaturalProb[2], 1.0f) << "the last kind holds the remainder";
  for (float v : p.NaturalProb) EXPECT_FALSE(std::isnan(v));
}

}  // namespace
