#include "app/menu_wiring.h"
#include "core/application.h"

int main(int argc, char* argv[]) {
  return RunProgram(argc, argv, WireMenuEntries, WireProgramHooks);
}
