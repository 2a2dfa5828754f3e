#pragma once

#include "engine/program_context.h"

// The draw the drawing screens make: from the stock shared with other
// counters when ctx.hooks.sharedDraw is set, else from this counter's own
// files (Draw). A display-mode demonstration never touches a shared stock.
// True when the draw may be shown; false after a message when it may not.
bool DrawTicket(ProgramContext& ctx);
