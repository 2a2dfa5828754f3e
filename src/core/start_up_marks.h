#pragma once

#include <QtGlobal>

#include <cstdio>
#include <ctime>

// Where the time of a start goes: with POMU_STARTUP_MARKS set in the
// environment, writes "startup <microseconds since the epoch> <processor
// microseconds used so far> <what>" to standard error, for the start-up bench
// to set against the moment it launched the program. Nothing without it.
// Header only: the bench's minimal window marks its start the same way
// without linking anything of the program.
inline void MarkStartUp(const char* what) {
  static const bool on = qEnvironmentVariableIsSet("POMU_STARTUP_MARKS");
  if (!on) return;
  timespec now{};
  timespec used{};
  clock_gettime(CLOCK_REALTIME, &now);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  std::fprintf(stderr, "startup %lld %lld %s\n",
               static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000,
               static_cast<long long>(used.tv_sec) * 1000000 + used.tv_nsec / 1000, what);
}
