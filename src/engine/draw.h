#pragma once

#include "engine/program_context.h"

// Decides one ticket: loads the drawing data, picks the kind by the normal,
// manual or band probabilities, raises its drawn count, recomputes, decides
// the reach and the near-miss kinds, saves the stock and appends a log record
// when logging is on. The results are left in ctx.run (WinKind, DecoyKind1,
// DecoyKind2, ReachState, DrawFlash).
//
// True when the draw is on disk, stock and log record both. False, after a
// message, when either could not be made durable: the draw then does not
// count, ctx.prob and the stock file hold the stock from before it and the
// log has no record of it; the screen must not show it. A display-mode
// demonstration saves no stock and is always shown.
bool Draw(ProgramContext& ctx);
