// The draw's frequencies against its probabilities, through the real Draw with
// its file round trip. The folder sits in memory where the system offers it,
// so that a quarter of a million durable saves stay quick.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "support/chi_square.h"
#include "support/fake_clock.h"
#include "support/memory_folder.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

struct SeededProgram {
  explicit SeededProgram(quint64 seed) : random(seed), ctx(folder.path(), prompter, clock, random) {
    ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
    ApplyEnvironmentFactoryTail(ctx.env);
  }
  void store(const ProbabilityData& p) {
    ctx.prob = p;
    ASSERT_TRUE(SaveProbabilityData(ctx));
  }

  QTemporaryDir folder{MemoryFolderTemplate()};
  ScriptedPrompter prompter;
  FakeClock clock;
  SeededRandomSource random;
  ProgramContext ctx;
};

// Inside ticket-number band 1 with a stock too large to run down noticeably,
// the kinds fall by the band's probabilities: 0.05, 0.1 and 0.15 set, the
// last kind taking the remaining 0.7.
TEST(DrawFairness, InsideABandTheDrawFitsTheBandsProbabilities) {
  SeededProgram program(20150301);
  program.ctx.env.KindCount = 4;
  ProbabilityData p;
  for (int i = 0; i < 4; ++i) {
    p.SetCount[i] = 10000000;
    p.NaturalProb[i] = p.DrawProb[i] = 0.25f;
    p.CountBand1Cap[i] = 10000000;
  }
  p.TotalCount = p.RemainingCount = 40000000;
  p.BandMode = 2;
  p.CountBand1On = 1;
  p.CountBand1Start = 1;
  p.CountBand1End = 40000000;
  p.CountBand1Prob = {0.05f, 0.1f, 0.15f, 0};
  program.store(p);

  const int draws = 200000;
  std::vector<int> observed(4);
  for (int n = 0; n < draws; ++n) {
    Draw(program.ctx);
    ++observed[program.ctx.run.WinKind];
  }
  const std::vector<double> expected{0.05, 0.1, 0.15, 0.7};
  EXPECT_LT(ChiSquare(observed, expected), ChiSquareCritical001(3))
      << observed[0] << " " << observed[1] << " " << observed[2] << " " << observed[3];
  EXPECT_EQ(program.ctx.prob.RemainingCount, 40000000 - draws);
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// The factory stock of 79 tickets, drawn to the end again and again: every run
// hands out exactly the tickets set, and the first draw of the runs falls by
// 1, 3, 5, 10, 10 and 50 in 79.
TEST(DrawFairness, TheFactoryStockEmptiesExactlyAndTheFirstDrawIsFair) {
  SeededProgram program(79);
  const ProbabilityData factory = FactoryProbabilityData();
  const int runs = 1000;
  std::vector<int> firstKind(6);
  for (int run = 0; run < runs; ++run) {
    program.store(factory);
    for (int n = 0; n < 79; ++n) {
      Draw(program.ctx);
      const int won = program.ctx.run.WinKind;
      ASSERT_LE(program.ctx.prob.DrawnCount[won], factory.SetCount[won]) << "run " << run;
      if (n == 0) ++firstKind[won];
    }
    ASSERT_EQ(program.ctx.prob.DrawnCount, factory.SetCount) << "run " << run;
    ASSERT_EQ(program.ctx.prob.RemainingCount, 0);
  }
  const std::vector<double> expected{1 / 79.0, 3 / 79.0, 5 / 79.0, 10 / 79.0, 10 / 79.0, 50 / 79.0};
  EXPECT_LT(ChiSquare(firstKind, expected), ChiSquareCritical001(5));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

}  // namespace
