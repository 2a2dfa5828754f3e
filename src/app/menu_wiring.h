#pragma once

struct ProgramContext;
class Kmenu;
class ProgramHelp;

// The one place where menu entries meet the windows they open.
void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help);

// The engine's hooks, filled before the program reads its settings: a first
// start and a changed screen size rebuild the strips and measure the drums.
void WireProgramHooks(ProgramContext& ctx);
