#include "engine/stock_home.h"

#include "engine/draw.h"

bool DrawTicket(ProgramContext& ctx) {
  const bool demonstration = ctx.env.DisplayMode == -1 && ctx.env.DisplayDemoOnly == -1;
  if (ctx.hooks.sharedDraw && !demonstration) return ctx.hooks.sharedDraw();
  return Draw(ctx);
}
