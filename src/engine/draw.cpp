#include "engine/draw.h"

#include "engine/data_files.h"
#include "engine/draw_picks.h"
#include "engine/drawing_log.h"

void Draw(ProgramContext& ctx) {
  ProbabilityData& p = ctx.prob;
  const EnvironmentData& env = ctx.env;
  RuntimeValues& run = ctx.run;

  LoadProbabilityData(ctx);
  CheckLastKindExhausted(p, env.KindCount, run.LastKindExhausted);
  PickKind(ctx);
  run.DrawFlash = 0;
  RecomputeProbabilities(p, env.KindCount, run.LastKindExhausted);

  // The stock is on disk before anything else happens, so a crash from here
  // on can lose at most this draw's log record, never the draw itself.
  const bool demonstration = env.DisplayMode == -1 && env.DisplayDemoOnly == -1;
  if (!demonstration) SaveProbabilityData(ctx);

  DecideReach(ctx);
  PickDecoys(ctx);
  if (env.KindFlash[run.WinKind] == 1) run.DrawFlash = -1;

  if (env.LogOn == -1)
    WriteLogRecord(ctx, p.TotalCount - p.RemainingCount, static_cast<qint16>(run.WinKind + 1),
                   run.ReachState);
}
