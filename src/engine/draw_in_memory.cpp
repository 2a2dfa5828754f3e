#include "engine/draw_in_memory.h"

#include "engine/draw_picks.h"

void DecideTicket(ProgramContext& ctx) {
  ProbabilityData& p = ctx.prob;
  RuntimeValues& run = ctx.run;
  const int kinds = KindsInUse(ctx.env);
  // The number of this draw, as loading the file would have set it.
  p.CurrentDrawNo = p.TotalCount - p.RemainingCount + 1;
  CheckLastKindExhausted(p, kinds, run.LastKindExhausted);
  PickKind(ctx);
  run.DrawFlash = 0;
  RecomputeProbabilities(p, kinds, run.LastKindExhausted);
}

void DecideShow(ProgramContext& ctx) {
  RuntimeValues& run = ctx.run;
  DecideReach(ctx);
  PickDecoys(ctx);
  if (ctx.env.KindFlash[run.WinKind] == 1) run.DrawFlash = -1;
}
