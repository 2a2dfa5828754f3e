/*
 * Builds test programs whose factory environment is saved on disk, and reads that saved
 * environment back.
 */
#include "support/factory_program.h"

#include "engine/data_files.h"

std::unique_ptr<TestProgram> FactorySettingsProgram() {
  auto program = std::make_unique<TestProgram>();
  ApplyEnvironmentFactoryValues(program->ctx.env, program->ctx.programFolder);
  SaveEnvironment(program->ctx);
  // Clearing the prompter here means a test's checks start from no recorded calls.
  program->prompter.clear();
  return program;
}

EnvironmentData SavedEnvironment(const TestProgram& program) {
  EnvironmentData saved;
  ReadEnvironmentFile(program.path(kEnvironmentFileName), saved);
  return saved;
}
