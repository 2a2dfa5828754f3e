#pragma once

struct ProgramContext;
class Kmenu;
class ProgramHelp;

// The one place where menu entries meet the windows they open.
void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help);
// The windows the program opens by itself (ctx.hooks), before the menu exists.
void WireProgramHooks(ProgramContext& ctx);
