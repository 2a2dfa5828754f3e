#include "engine/draw.h"

#include "engine/data_files.h"
#include "engine/draw_in_memory.h"
#include "engine/drawing_log.h"

void Draw(ProgramContext& ctx) {
  ProbabilityData& p = ctx.prob;
  const EnvironmentData& env = ctx.env;
  RuntimeValues& run = ctx.run;

  LoadProbabilityData(ctx);
  DecideTicket(ctx);

  // The stock is on disk before anything else happens, so a crash from here
  // on can lose at most this draw's log record, never the draw itself.
  const bool demonstration = env.DisplayMode == -1 && env.DisplayDemoOnly == -1;
  if (!demonstration) SaveProbabilityData(ctx);

  DecideShow(ctx);

  if (env.LogOn == -1)
    WriteLogRecord(ctx, p.TotalCount - p.RemainingCount, static_cast<qint16>(run.WinKind + 1),
                   run.ReachState);
}
