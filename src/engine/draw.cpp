#include "engine/draw.h"

#include "engine/data_files.h"
#include "engine/draw_in_memory.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"

bool IsDemonstration(const EnvironmentData& env) {
  return env.DisplayMode == -1 && env.DisplayDemoOnly == -1;
}

DecidedDraw DecideDraw(ProgramContext& ctx) {
  // The same steps the simulation runs on its records in memory.
  DecideTicket(ctx);
  DecideShow(ctx);
  DecidedDraw draw{ctx.prob, {}};
  const ProbabilityData& p = ctx.prob;
  if (ctx.env.LogOn == -1 && !IsDemonstration(ctx.env))
    draw.record =
        BuildLogRecord(p.TotalCount - p.RemainingCount, static_cast<qint16>(ctx.run.WinKind + 1),
                       ctx.run.ReachState, ctx.clock.now());
  return draw;
}

bool MakeDrawDurable(ProgramContext& ctx, const DecidedDraw& draw,
                     const ProbabilityData& stockBefore) {
  StockChange change;
  change.stockAfter = &draw.stockAfter;
  change.stockBefore = &stockBefore;
  change.records = draw.record;
  change.stockJustRead = true;
  return MakeStockChangeDurable(ctx, change);
}

bool Draw(ProgramContext& ctx) {
  const bool demonstration = IsDemonstration(ctx.env);

  // A step a failed draw could not take back is carried out first, so that
  // this draw follows it.
  if (!demonstration && ctx.run.JournalNeedsReplay && !ReplayJournal(ctx)) return false;
  LoadProbabilityData(ctx);
  // A stock that is not on disk, or whose kinds disagree with the settings, is never drawn from.
  if (!StockMayBeDrawn(ctx)) return false;
  const ProbabilityData before = ctx.prob;
  const DecidedDraw draw = DecideDraw(ctx);

  // A demonstration shows a draw that never happens: the event's log and
  // chain list real draws only, and the stock stays as it is.
  if (demonstration) return true;
  if (MakeDrawDurable(ctx, draw, before)) return true;
  ctx.prob = before;
  return false;
}
