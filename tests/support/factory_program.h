#pragma once

#include "support/test_program.h"

#include <memory>

// A test program with the factory settings in memory and in "KANKYOU.REC",
// and a prompter that has said nothing yet.
std::unique_ptr<TestProgram> FactorySettingsProgram();

// The settings as "KANKYOU.REC" holds them now.
EnvironmentData SavedEnvironment(const TestProgram& program);
