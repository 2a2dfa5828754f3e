#pragma once

#include "engine/program_context.h"
#include "support/scripted_random.h"
#include "support/test_program.h"

// A program folder holding the factory stock, a context with the factory
// settings in memory and a scripted random source: the draw's own inputs.
struct DrawSetup {
  DrawSetup();

  // Writes p as "KAKURITU.REC", as a dialog would have registered it.
  void store(const ProbabilityData& p);
  // What "KAKURITU.REC" holds now.
  ProbabilityData stored() const;

  TestProgram program;
  ScriptedRandom random;
  ProgramContext ctx;
};
