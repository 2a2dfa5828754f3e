// Draws in the given program folder, logging every draw, and tells the parent
// about each finished draw on standard output as "<draw number> <kind number>",
// one line each, written only after Draw has returned. With POMU_TELL_READY
// set it first writes "ready" once its settings are read, so that a parent's
// kill lands in the draws however slowly the process starts. Draws until the stock
// is used up, or COUNT times when given. The parent kills it with SIGKILL at
// random moments, or traces its system calls, and checks the files.
#include "engine/data_files.h"
#include "engine/draw.h"
#include "engine/drawing_log.h"
#include "engine/headless_prompter.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_loop_child FOLDER [COUNT]\n");
    return 2;
  }
  const long count = argc > 2 ? std::atol(argv[2]) : -1;
  // Any message is a failure the parent must see: it goes to standard error.
  HeadlessPrompter prompter(
      [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(QString::fromLocal8Bit(argv[1]), prompter, clock, random);
  if (!LoadEnvironment(ctx)) return 3;
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ctx.run.ScreenNo = 1;
  if (std::getenv("POMU_TELL_READY") && ::write(STDOUT_FILENO, "ready\n", 6) != 6) return 4;

  for (long drawn = 0; drawn != count; ++drawn) {
    if (!Draw(ctx)) return 5;
    const ProbabilityData& p = ctx.prob;
    const std::string line = std::to_string(p.TotalCount - p.RemainingCount) + " " +
                             std::to_string(ctx.run.WinKind + 1) + "\n";
    // One write per line: a pipe never splits a write this short.
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return 4;
    if (p.RemainingCount <= 0) return 0;
  }
  return 0;
}
