#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#ifndef POMU_VERSION
#error "the build passes the program's version as POMU_VERSION"
#endif

std::optional<int> RunCommandLine(int argc, char* argv[]) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("pomurika %s\n", POMU_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return std::nullopt;
}
