#pragma once

#include <optional>

// Commands that the program answers on the terminal, without a window or a
// display. Returns the exit code when argv holds one of them; nothing when
// the program should start as usual.
std::optional<int> RunCommandLine(int argc, char* argv[]);
