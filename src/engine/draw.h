#pragma once

#include "engine/program_context.h"

#include <QByteArray>

// True in display mode without storing draws: the screens then show draws
// that never happen, a demonstration. It leaves the stock, the drawing log and
// its chain as they are and never touches a stock shared with other counters.
bool IsDemonstration(const EnvironmentData& env);

// A draw decided in memory and not yet on disk: the stock it leaves and its
// log record (empty when logging is off, and for a demonstration).
struct DecidedDraw {
  ProbabilityData stockAfter;
  QByteArray record;
};

// Decides one ticket from ctx.prob in memory: picks the kind by the normal,
// manual or band probabilities, raises its drawn count, recomputes, decides
// the reach and the near-miss kinds. The results are left in ctx.run
// (WinKind, DecoyKind1, DecoyKind2, ReachState, DrawFlash) and ctx.prob.
DecidedDraw DecideDraw(ProgramContext& ctx);

// Makes a decided draw durable: its stock, its log record and chain line as
// one step of the drawing journal. stockBefore is the stock on disk now. True
// when the draw is on disk; false, after a message, when it is not, and then
// nothing of it is.
bool MakeDrawDurable(ProgramContext& ctx, const DecidedDraw& draw,
                     const ProbabilityData& stockBefore);

// One whole draw: settles a step a failed draw left, loads the stock, decides
// the ticket (DecideDraw) and makes it durable (MakeDrawDurable).
//
// True when the draw is on disk, stock and log record both. False, after a
// message, when either could not be made durable: the draw then does not
// count, ctx.prob and the stock file hold the stock from before it and the
// log has no record of it; the screen must not show it. A demonstration
// (IsDemonstration) writes nothing, neither stock nor log, and is always shown.
bool Draw(ProgramContext& ctx);
