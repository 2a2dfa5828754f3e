#pragma once

#include "engine/program_context.h"

// Decides one ticket: loads the drawing data, picks the kind by the normal,
// manual or band probabilities, raises its drawn count, recomputes and saves,
// decides the reach and the near-miss kinds, and appends a log record when
// logging is on. The results are left in ctx.run (WinKind, DecoyKind1,
// DecoyKind2, ReachState, DrawFlash). Everything is on disk before it returns.
void Draw(ProgramContext& ctx);
