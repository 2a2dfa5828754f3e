#pragma once

#include "engine/program_context.h"

// The two halves of a draw that work on ctx.prob in memory, shared by Draw
// (which loads before and saves and logs after) and by the simulation (which
// draws a whole stock in memory and stores it once): one code path decides
// every ticket, so a simulated run and the same real draws agree draw by draw.

// Sets CurrentDrawNo from the counts, checks the last kind, picks the kind
// (band, caps, exhaustion) and recomputes the probabilities. DrawFlash is 0.
void DecideTicket(ProgramContext& ctx);

// Decides the reach and the near-miss kinds and the win flash of the ticket
// DecideTicket picked. Touches only the run-time results.
void DecideShow(ProgramContext& ctx);
