#pragma once

#include "engine/data_files.h"
#include "support/test_program.h"

#include <QList>

#include <memory>
#include <numeric>

// A program folder for the drawing-data dialogs: factory settings with as
// many kinds as set has entries, and a "KAKURITU.REC" holding that stock.
// adjust may change the stock (bands, flags) before it is saved.
template <class Adjust>
std::unique_ptr<TestProgram> ProgramWith(const QList<int>& set, const QList<int>& drawn,
                                         Adjust adjust) {
  auto program = std::make_unique<TestProgram>();
  ProgramContext& ctx = program->ctx;
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ctx.env.KindCount = static_cast<qint16>(set.size());
  SaveEnvironment(ctx);
  ctx.prob = ProbabilityData{};
  for (int i = 0; i < set.size(); ++i) {
    ctx.prob.SetCount[i] = set[i];
    ctx.prob.DrawnCount[i] = i < drawn.size() ? drawn[i] : 0;
  }
  ctx.prob.TotalCount = std::accumulate(set.begin(), set.end(), 0);
  RecomputeProbabilities(ctx.prob, static_cast<int>(set.size()), 0);
  adjust(ctx.prob);
  SaveProbabilityData(ctx);
  return program;
}

inline std::unique_ptr<TestProgram> ProgramWith(const QList<int>& set,
                                                const QList<int>& drawn = {}) {
  return ProgramWith(set, drawn, [](ProbabilityData&) {});
}

// What "KAKURITU.REC" holds now.
inline ProbabilityData SavedStock(const TestProgram& program) {
  ProbabilityData saved;
  ReadProbabilityFile(program.path(kProbabilityFileName), saved);
  return saved;
}
