/*
 * DrawSetup builds its own context over the test program's folder, with its own scripted random
 * source, and shares the program's hooks and log path.
 */
#include "support/draw_setup.h"

#include "engine/data_files.h"

DrawSetup::DrawSetup() : ctx(program.folder.path(), program.prompter, program.clock, random) {
  ctx.hooks = program.ctx.hooks;
  ctx.run.LogPath = program.ctx.run.LogPath;
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  store(FactoryProbabilityData());
}

void DrawSetup::store(const ProbabilityData& p) {
  // ctx.prob is swapped only for the save and then restored, so store leaves the stock in memory
  // unchanged.
  ProbabilityData saved = ctx.prob;
  ctx.prob = p;
  SaveProbabilityData(ctx);
  ctx.prob = saved;
}

ProbabilityData DrawSetup::stored() const {
  ProbabilityData p;
  ReadProbabilityFile(program.path(kProbabilityFileName), p);
  return p;
}
