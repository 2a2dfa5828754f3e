#include "app/command_line.h"
#include "app/menu_wiring.h"
#include "core/application.h"
#include "core/start_up_marks.h"
#include "screens/sound_module.h"

int main(int argc, char* argv[]) {
  MarkStartUp("main");
  // While no other thread runs: it sets the environment.
  ChooseAudioOutput();
  // Answered before any window or display is asked for.
  if (const std::optional<int> done = RunCommandLine(argc, argv)) return *done;
  return RunProgram(argc, argv, WireMenuEntries, WireProgramHooks);
}
