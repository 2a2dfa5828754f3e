#include "app/command_line.h"
#include "app/menu_wiring.h"
#include "core/application.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> exitCode = RunCommandLine(argc, argv)) return *exitCode;
  return RunProgram(argc, argv, WireMenuEntries, WireProgramHooks);
}
