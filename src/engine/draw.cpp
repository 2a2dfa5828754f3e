#include "engine/draw.h"

#include "engine/data_files.h"
#include "engine/draw_in_memory.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/record_file.h"

namespace {

// Puts the stock of before a failed draw back in memory and, where the save
// got as far as the file, on disk too. True when the file holds it.
bool RestoreStock(ProgramContext& ctx, const ProbabilityData& before) {
  ctx.prob = before;
  const QString found = FindFileIgnoringCase(ctx.programFolder, kProbabilityFileName);
  const QString path = found.isEmpty() ? ctx.filePath(kProbabilityFileName) : found;
  ProbabilityData onDisk;
  if (ReadProbabilityFile(path, onDisk) && onDisk.DrawnCount == before.DrawnCount &&
      onDisk.RemainingCount == before.RemainingCount)
    return true;
  RecordWriter writer;
  WriteProbabilityRecord(writer, before);
  return WriteFileDurably(path, writer.bytes());
}

}  // namespace

bool Draw(ProgramContext& ctx) {
  ProbabilityData& p = ctx.prob;
  const EnvironmentData& env = ctx.env;
  RuntimeValues& run = ctx.run;
  const bool demonstration = env.DisplayMode == -1 && env.DisplayDemoOnly == -1;

  LoadProbabilityData(ctx);
  // A stock that is not on disk, or whose kinds disagree with the settings, is never drawn from.
  if (!StockMayBeDrawn(ctx)) return false;
  const ProbabilityData before = p;
  // A draw cut short by a crash is settled first, so that this one follows
  // it in the log. Settling touches the log only, never the stock.
  if (!demonstration && !ReplayPendingDraw(ctx)) return false;

  // The same steps the simulation runs on its records in memory.
  DecideTicket(ctx);
  DecideShow(ctx);

  PendingDraw pending;
  pending.drawNo = p.TotalCount - p.RemainingCount;
  pending.drawnAfter = p.DrawnCount;
  pending.logged = env.LogOn == -1;
  if (pending.logged)
    pending.record = BuildLogRecord(pending.drawNo, static_cast<qint16>(run.WinKind + 1),
                                    run.ReachState, ctx.clock.now());

  // A demonstration leaves the stock as it is; its record, if any, stands alone.
  if (demonstration) {
    if (pending.logged) AppendLogRecord(ctx, pending.record);
    return true;
  }

  // The intent record goes to disk first, then the stock, then the log
  // record: a crash anywhere leaves enough to settle the draw at the next
  // start, so that a draw the stock counts has its record and no other does.
  if (!WritePendingDraw(ctx, pending)) {
    p = before;
    return false;
  }
  // A failed draw does not count. Should the stock file keep counting it
  // even so, the intent record stays, and the next start settles the draw
  // from the stock: counted then, with its log record.
  if (!SaveProbabilityData(ctx) || (pending.logged && !AppendLogRecord(ctx, pending.record))) {
    if (RestoreStock(ctx, before)) RemovePendingDraw(ctx);
    return false;
  }
  RemovePendingDraw(ctx);
  return true;
}
