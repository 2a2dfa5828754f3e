// Saves "KAKURITU.REC" in a loop until it is killed, alternating between two
// drawing-data records read from files, exactly as the draw saves the stock.
// Usage: save_loop_child FOLDER FIRST.REC SECOND.REC
// Prints one line per completed save, so the parent knows the loop is running.
// Exits with 2 on a bad argument and 3 when a save fails (it never should).

#include "engine/data_files.h"
#include "engine/headless_prompter.h"
#include "engine/program_context.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: save_loop_child FOLDER FIRST.REC SECOND.REC\n");
    return 2;
  }
  ProbabilityData records[2];
  for (int i = 0; i < 2; ++i) {
    RecordReadError error;
    if (!ReadProbabilityFile(args[2 + i], records[i], &error)) {
      std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(args[2 + i]),
                   qPrintable(error.problem));
      return 2;
    }
  }

  // A save that fails says so through the prompter: end at once with the
  // text, so the parent sees a failure instead of a silent loop.
  HeadlessPrompter prompter([](const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    std::exit(3);
  });
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(args[1], prompter, clock, random);
  for (quint64 n = 0;; ++n) {
    ctx.prob = records[n % 2];
    SaveProbabilityData(ctx);
    std::printf("%llu\n", static_cast<unsigned long long>(n));
    std::fflush(stdout);
  }
}
