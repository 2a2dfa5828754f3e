/*
 * Sends a draw to the shared-stock hook, or else to Draw.
 */
#include "engine/stock_home.h"

#include "engine/draw.h"

bool DrawTicket(ProgramContext& ctx) {
  if (ctx.hooks.sharedDraw && !IsDemonstration(ctx.env)) return ctx.hooks.sharedDraw();
  return Draw(ctx);
}
