// The simulation's engine: bands by position in the run, the list lines, the
// put-back, storing a run once, and agreement with the real draw.
#include "engine/simulation.h"
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/memory_folder.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace {

// A program with the factory settings of the given number of kinds, whose
// stock is p, stored in its folder.
struct SimProgram {
  explicit SimProgram(const ProbabilityData& p, int kinds = 6, quint64 seed = 12345)
      : program(seed) {
    ApplyEnvironmentFactoryValues(ctx().env, ctx().programFolder);
    ApplyEnvironmentFactoryTail(ctx().env);
    ctx().env.KindCount = static_cast<qint16>(kinds);
    ctx().prob = p;
    EXPECT_TRUE(SaveProbabilityData(ctx()));
    ctx().run.SimulationOn = -1;
  }
  ProgramContext& ctx() { return program.ctx; }
  ProbabilityData stored() const {
    ProbabilityData p;
    EXPECT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), p));
    return p;
  }
  TestProgram program;
};

std::vector<SimulationLine> RunAll(Simulation& sim, const SimulationSegments& segments = {}) {
  std::vector<SimulationLine> lines;
  sim.startRun(segments);
  while (sim.drawSome(1000, lines) > 0) {
  }
  EXPECT_TRUE(sim.finishRun());
  return lines;
}

// Two kinds: outside every band kind 2 is always won (manual probabilities),
// inside the band under test kind 1 is, so a result line tells which band its
// draw used, until kind 2 runs out after its 1,000 tickets.
constexpr int kTellingResults = 500;
ProbabilityData TellingStock() {
  ProbabilityData p;
  p.SetCount = {100, 1000};
  p.TotalCount = p.RemainingCount = 1100;
  p.ManualProbOn = 1;
  p.NaturalProb = {0.5f, 0.5f};
  p.DrawProb = {0.0f, 1.0f};
  for (auto* band : {&p.TimeBand1Prob, &p.TimeBand2Prob, &p.CountBand1Prob, &p.CountBand2Prob})
    *band = {1.0f, 0.0f};
  for (auto* cap : {&p.TimeBand1Cap, &p.TimeBand2Cap, &p.CountBand1Cap, &p.CountBand2Cap})
    cap->fill(1000);
  return p;
}

struct SimulationBandCase {
  const char* name;
  std::function<void(ProbabilityData&)> setUp;
  SimulationSegments asked;           // what the operator answered for time bands
  std::vector<int> firstKindResults;  // the results (1-based) won inside a band
  // Band lines as (index in the list, text).
  std::vector<std::pair<int, QString>> bandLines;
};

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Simulation, BandsFallOnTheirPositionsInTheRun) {
  const std::vector<SimulationBandCase> cases = {
      {"no band", [](ProbabilityData&) {}, {}, {}, {}},
      {"count band 1 from 11 to 20",
       [](ProbabilityData& p) {
         p.BandMode = 2;
         p.CountBand1On = 1;
         p.CountBand1Start = 11;
         p.CountBand1End = 20;
       },
       {},
       Range(11, 20),
       {{10, QStringLiteral("任意設定確率１(本数帯開始)11")},
        {21, QStringLiteral("任意設定確率１(本数帯終了)20")}}},
      {"count band 2 alone, at its own numbers",
       [](ProbabilityData& p) {
         p.BandMode = 2;
         p.CountBand2On = 1;
         p.CountBand1Start = 50;  // band 1 is off: its limits must not move band 2
         p.CountBand1End = 60;
         p.CountBand2Start = 5;
         p.CountBand2End = 7;
       },
       {},
       Range(5, 7),
       {{4, QStringLiteral("任意設定確率２(本数帯開始)5")},
        {8, QStringLiteral("任意設定確率２(本数帯終了)7")}}},
      {"both count bands",
       [](ProbabilityData& p) {
         p.BandMode = 2;
         p.CountBand1On = p.CountBand2On = 1;
         p.CountBand1Start = 2;
         p.CountBand1End = 3;
         p.CountBand2Start = 6;
         p.CountBand2End = 6;
       },
       {},
       Join(Range(2, 3), Range(6, 6)),
       {{1, QStringLiteral("任意設定確率１(本数帯開始)2")},
        {4, QStringLiteral("任意設定確率１(本数帯終了)3")},
        {7, QStringLiteral("任意設定確率２(本数帯開始)6")},
        {9, QStringLiteral("任意設定確率２(本数帯終了)6")}}},
      {"time band 1 with answers 5 and 3",
       [](ProbabilityData& p) {
         p.BandMode = 1;
         p.TimeBand1On = 1;
         p.TimeBand1Start = QTime(10, 0, 0);
         p.TimeBand1End = QTime(10, 59, 59);
       },
       {{5, 3, 0, 0}},
       Range(6, 8),
       {{5, QStringLiteral("任意設定確率１(時間帯開始)10:00:00")},
        {9, QStringLiteral("任意設定確率１(時間帯終了)10:59:59")}}},
      {"time band 2 after band 1",
       [](ProbabilityData& p) {
         p.BandMode = 1;
         p.TimeBand1On = p.TimeBand2On = 1;
         p.TimeBand1Start = QTime(9, 0, 0);
         p.TimeBand1End = QTime(9, 30, 0);
         p.TimeBand2Start = QTime(13, 0, 0);
         p.TimeBand2End = QTime(14, 0, 0);
       },
       {{1, 1, 2, 2}},
       Join(Range(2, 2), Range(5, 6)),
       {{1, QStringLiteral("任意設定確率１(時間帯開始)9:00:00")},
        {3, QStringLiteral("任意設定確率１(時間帯終了)9:30:00")},
        {6, QStringLiteral("任意設定確率２(時間帯開始)13:00:00")},
        {9, QStringLiteral("任意設定確率２(時間帯終了)14:00:00")}}},
  };

  for (const SimulationBandCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbabilityData p = TellingStock();
    c.setUp(p);
    SimProgram program(p, 2);
    Simulation sim(program.ctx());
    SimulationSegments segments = CountBandSegments(p);
    for (int i = 0; i < 4; ++i)
      if (c.asked.lengths[i] != 0) segments.lengths[i] = c.asked.lengths[i];
    const std::vector<SimulationLine> lines = RunAll(sim, segments);

    std::vector<int> firstKind;
    std::vector<std::pair<int, QString>> bandLines;
    int results = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      if (lines[i].marker != SimulationMarker::None) {
        bandLines.emplace_back(i, SimulationLineText(lines[i]));
        continue;
      }
      ++results;
      EXPECT_EQ(lines[i].value, results);
      if (lines[i].kindNo == 1 && results <= kTellingResults) firstKind.push_back(results);
    }
    EXPECT_EQ(results, 1100);
    EXPECT_EQ(firstKind, c.firstKindResults);
    EXPECT_EQ(bandLines, c.bandLines);
  }
}

TEST(Simulation, CountBandLengthsFollowTheLimits) {
  struct Case {
    qint16 mode, on1, on2;
    qint32 s1, e1, s2, e2;
    std::array<qint32, 4> lengths;
  };
  const Case cases[] = {
      {2, 1, 0, 11, 20, 0, 0, {10, 10, 0, 0}},
      {2, 1, 1, 11, 20, 31, 40, {10, 10, 10, 10}},
      {2, 0, 1, 11, 20, 31, 40, {0, 0, 30, 10}},
      {1, 1, 1, 11, 20, 31, 40, {0, 0, 0, 0}},  // time bands are asked, not computed
  };
  for (const Case& c : cases) {
    ProbabilityData p;
    p.BandMode = c.mode;
    p.CountBand1On = c.on1;
    p.CountBand2On = c.on2;
    p.CountBand1Start = c.s1;
    p.CountBand1End = c.e1;
    p.CountBand2Start = c.s2;
    p.CountBand2End = c.e2;
    EXPECT_EQ(CountBandSegments(p).lengths, c.lengths) << c.s1 << ' ' << c.on1 << c.on2;
  }
}

TEST(Simulation, LineTextHasItsColumns) {
  const std::pair<SimulationLine, QString> cases[] = {
      {{1, 2, 0, 5, SimulationMarker::None}, QStringLiteral("      1    2     *****")},
      {{17, 12, 2, 1, SimulationMarker::None}, QStringLiteral("     17   12 R2  *")},
      {{1234567, 1, 5, 12, SimulationMarker::None},
       QStringLiteral("1234567    1 R5  ************")},
      {{11, 0, 0, 0, SimulationMarker::Count1Start},
       QStringLiteral("任意設定確率１(本数帯開始)11")},
      {{20, 0, 0, 0, SimulationMarker::Count2End}, QStringLiteral("任意設定確率２(本数帯終了)20")},
      {{9 * 3600 + 5 * 60 + 7, 0, 0, 0, SimulationMarker::Time2Start},
       QStringLiteral("任意設定確率２(時間帯開始)9:05:07")},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(SimulationLineText(line), text);
}

TEST(Simulation, AnswersAreTakenByTheirLeadingNumber) {
  const std::pair<QString, std::optional<qint32>> cases[] = {
      {QString(), std::nullopt},
      {QStringLiteral("5"), 5},
      {QStringLiteral("  12本"), 12},
      {QStringLiteral("abc"), 0},
      {QStringLiteral("2.5"), 2},  // a half rounds to the even number
      {QStringLiteral("3.5"), 4},
      {QStringLiteral("-3"), -3},
      {QStringLiteral("1e3"), 1000},
      {QStringLiteral("1e"), 1},
      {QStringLiteral("５"), 5},  // full-width digits from the input method
      {QStringLiteral("99999999999"), 2147483647},
  };
  for (const auto& [answer, number] : cases)
    EXPECT_EQ(LeadingNumber(answer), number) << answer.toStdString();
}

TEST(Simulation, RunIsStoredOnceWhenItEnds) {
  SimProgram program(FactoryProbabilityData());
  program.ctx().env.LogOn = -1;
  const QByteArray before = program.program.readFile(kProbabilityFileName);
  Simulation sim(program.ctx());
  sim.startRun({});
  std::vector<SimulationLine> lines;
  EXPECT_EQ(sim.drawSome(30, lines), 30);

  // In the middle of a run nothing is on disk: a crash now loses the run, not the stock.
  EXPECT_EQ(program.program.readFile(kProbabilityFileName), before);

  ASSERT_TRUE(sim.finishRun());  // a stop
  const ProbabilityData stored = program.stored();
  EXPECT_EQ(stored.RemainingCount, 79 - 30);
  ProbabilityData inMemory = program.ctx().prob;
  inMemory.CurrentDrawNo = 31;  // the next draw's number, as reading the file gives it
  EXPECT_EQ(stored, inMemory);

  // A second run goes on from there; a third finds no stock and draws nothing.
  EXPECT_EQ(RunAll(sim).size(), 49u);
  EXPECT_EQ(program.stored().RemainingCount, 0);
  EXPECT_TRUE(RunAll(sim).empty());
  EXPECT_EQ(sim.counter(), 79);
  // Rehearsals, not draws of the event: the log has none of them.
  EXPECT_FALSE(QFile::exists(program.program.path(kLogFileName)));
  EXPECT_FALSE(QFile::exists(program.program.path(kLogChainFileName)));
}

TEST(Simulation, PutBackLeavesAConsistentStock) {
  // A drawing under way: 10 tickets of the last kind already drawn.
  ProbabilityData opening = FactoryProbabilityData();
  opening.DrawnCount[5] = 10;
  opening.RemainingCount = 69;
  opening.CurrentDrawNo = 11;
  RecomputeProbabilities(opening, 6, 0);
  SimProgram program(opening);
  program.ctx().env.LogOn = -1;
  Simulation sim(program.ctx());
  RunAll(sim);
  EXPECT_EQ(program.stored().RemainingCount, 0);

  ASSERT_TRUE(sim.putBack());
  const ProbabilityData stored = program.stored();
  EXPECT_EQ(stored.DrawnCount, opening.DrawnCount);
  // The counts put back hold 69 tickets, not the 79 of the total.
  EXPECT_EQ(stored.RemainingCount, 69);
  EXPECT_EQ(stored, opening);
  EXPECT_EQ(sim.counter(), 0);
  EXPECT_FALSE(QFile::exists(program.program.path(kLogFileName)));

  // The next real draws can hand out exactly the 69 tickets that are left.
  program.ctx().run.SimulationOn = 0;
  program.ctx().env.LogOn = 0;
  for (int i = 0; i < 69; ++i) Draw(program.ctx());
  const ProbabilityData after = program.stored();
  for (int k = 0; k < 6; ++k) EXPECT_EQ(after.DrawnCount[k], after.SetCount[k]) << k;
}

// What the operator does once the dialog is open.
enum class SimStep { StoppedRun, Run, PutBack, Register };

struct RehearsalCase {
  const char* name;
  std::vector<SimStep> steps;
  bool registered;             // the rehearsed draws became real
  bool demonstration = false;  // display mode without storing draws
};

void Take(Simulation& sim, SimStep step) {
  switch (step) {
    case SimStep::StoppedRun: {
      std::vector<SimulationLine> lines;
      sim.startRun({});
      sim.drawSome(30, lines);
      ASSERT_TRUE(sim.finishRun());
      break;
    }
    case SimStep::Run: RunAll(sim); break;
    case SimStep::PutBack: ASSERT_TRUE(sim.putBack()); break;
    case SimStep::Register: ASSERT_TRUE(sim.keepStoredRuns()); break;
  }
}

// Beside a log that holds one real draw: rehearsed draws never reach the
// event's log, its chain or its code; registering them (the registration
// mode's close) makes the draws stored at that moment real, and they are
// logged then, once each, numbered on from the real draw.
TEST(Simulation, OnlyRegisteredDrawsReachTheLog) {
  using enum SimStep;
  const RehearsalCase cases[] = {
      {"run, put back", {Run, PutBack}, false},
      {"stopped run and a second run, put back", {StoppedRun, Run, PutBack}, false},
      {"run, registered", {Run, Register}, true},
      {"stopped run and a second run, registered", {StoppedRun, Run, Register}, true},
      {"run put back, then a run registered", {Run, PutBack, Run, Register}, true},
      {"registered, then put back: the registered draws stay", {Run, Register, PutBack}, true},
      {"display-mode demonstration, registered", {Run, Register}, false, true},
  };
  for (const RehearsalCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimProgram program(FactoryProbabilityData());
    ProgramContext& ctx = program.ctx();
    ctx.env.LogOn = -1;
    ctx.run.SimulationOn = 0;
    ASSERT_TRUE(Draw(ctx));
    ctx.run.SimulationOn = -1;
    const QString logPath = program.program.path(kLogFileName);
    const QByteArray log = program.program.readFile(kLogFileName);
    const QByteArray chain = program.program.readFile(kLogChainFileName);
    const QString code = LogChainHeadCode(logPath);
    ASSERT_EQ(log.size(), kLogRecordSize);
    if (c.demonstration) ctx.env.DisplayMode = ctx.env.DisplayDemoOnly = -1;

    Simulation sim(ctx);
    for (const SimStep step : c.steps) {
      Take(sim, step);
      if (::testing::Test::HasFatalFailure()) return;
    }

    const ProbabilityData stored = program.stored();
    const ChainVerdict verdict = VerifyLogChainFiles(logPath);
    EXPECT_EQ(verdict.status, ChainStatus::Ok) << ChainVerdictReport(verdict).data();
    EXPECT_EQ(verdict.records, stored.TotalCount - stored.RemainingCount);
    if (!c.registered) {
      EXPECT_EQ(stored.RemainingCount, 78);
      EXPECT_EQ(program.program.readFile(kLogFileName), log);
      EXPECT_EQ(program.program.readFile(kLogChainFileName), chain);
      EXPECT_EQ(LogChainHeadCode(logPath), code);
      continue;
    }
    EXPECT_EQ(stored.RemainingCount, 0);
    const QByteArray after = program.program.readFile(kLogFileName);
    ASSERT_EQ(after.size(), 79 * kLogRecordSize);
    EXPECT_TRUE(after.startsWith(log));
    for (int n = 2; n <= 79; ++n)
      EXPECT_EQ(after.mid((n - 1) * kLogRecordSize, 6), QByteArray::number(n).leftJustified(6))
          << "record " << n;
    EXPECT_NE(LogChainHeadCode(logPath), code);
  }
}

// With one seed, the simulation and the same number of real draws (each
// through the file, one at a time) give the same results, stock and log.
TEST(Simulation, AgreesWithTheRealDrawDrawByDraw) {
  const std::pair<const char*, std::function<void(ProbabilityData&)>> cases[] = {
      {"no band", [](ProbabilityData&) {}},
      {"count bands with caps",
       [](ProbabilityData& p) {
         p.BandMode = 2;
         p.CountBand1On = p.CountBand2On = 1;
         p.CountBand1Start = 5;
         p.CountBand1End = 30;
         p.CountBand2Start = 50;
         p.CountBand2End = 70;
         p.CountBand1Prob = {0.3f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f};
         p.CountBand2Prob = {0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
         p.CountBand1Cap = {1, 2, 3, 4, 5, 6};
         p.CountBand2Cap = {1, 3, 3, 10, 10, 50};
       }},
  };
  for (const auto& [name, setUp] : cases) {
    SCOPED_TRACE(name);
    ProbabilityData p = FactoryProbabilityData();
    setUp(p);

    SimProgram simulated(p, 6, 99);
    simulated.ctx().env.LogOn = -1;
    Simulation sim(simulated.ctx());
    const std::vector<SimulationLine> lines = RunAll(sim, CountBandSegments(p));
    // Registered, the run's draws are real and logged as the real draws are.
    ASSERT_TRUE(sim.keepStoredRuns());

    // The real draws take their band from the draw number, not the simulation.
    SimProgram real(p, 6, 99);
    real.ctx().env.LogOn = -1;
    real.ctx().run.SimulationOn = 0;
    std::vector<std::pair<int, int>> realResults;
    for (int i = 0; i < 79; ++i) {
      Draw(real.ctx());
      realResults.emplace_back(real.ctx().run.WinKind + 1, real.ctx().run.ReachState);
    }
    std::vector<std::pair<int, int>> simResults;
    for (const SimulationLine& line : lines)
      if (line.marker == SimulationMarker::None)
        simResults.emplace_back(line.kindNo, line.reachState);

    EXPECT_EQ(simResults, realResults);
    EXPECT_EQ(simulated.stored(), real.stored());
    EXPECT_EQ(simulated.program.readFile(kLogFileName), real.program.readFile(kLogFileName));
  }
}

// The simulated draws follow the probabilities they are given: inside a band
// (fixed band probabilities) and outside (manual probabilities), the kinds of
// the first 40,000 draws of a 400,000-ticket stock against chi-square at 0.1 %.
TEST(Simulation, FrequenciesFollowTheProbabilities) {
  const std::array<float, 4> shares = {0.1f, 0.2f, 0.3f, 0.4f};
  const char* names[] = {"count band", "manual probabilities"};
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(names[variant]);
    ProbabilityData p;
    p.SetCount = {100000, 100000, 100000, 100000};
    p.TotalCount = p.RemainingCount = 400000;
    RecomputeProbabilities(p, 4, 0);
    if (variant == 0) {
      p.BandMode = 2;
      p.CountBand1On = 1;
      p.CountBand1Start = 1;
      p.CountBand1End = 40000;
      std::copy(shares.begin(), shares.end(), p.CountBand1Prob.begin());
      p.CountBand1Cap.fill(1000000);
    } else {
      p.ManualProbOn = 1;
      std::copy(shares.begin(), shares.end(), p.DrawProb.begin());
    }
    SimProgram program(p, 4, 2024);
    Simulation sim(program.ctx());
    sim.startRun(CountBandSegments(p));
    std::vector<SimulationLine> lines;
    sim.drawSome(40000, lines);
    sim.finishRun();

    std::array<double, 4> observed{};
    for (const SimulationLine& line : lines)
      if (line.marker == SimulationMarker::None) observed[line.kindNo - 1] += 1;
    double chi = 0;
    for (int k = 0; k < 4; ++k) {
      const double expected = 40000.0 * shares[k];
      chi += (observed[k] - expected) * (observed[k] - expected) / expected;
    }
    EXPECT_LT(chi, 16.266);  // 3 degrees of freedom, upper 0.1 % point
  }
}
