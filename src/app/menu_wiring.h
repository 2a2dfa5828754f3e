#pragma once

struct ProgramContext;
class Kmenu;
class ProgramHelp;

// The one place where menu entries meet the windows they open.
void WireMenuEntries(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help);
