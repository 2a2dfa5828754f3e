// One load of a huge data file, timed: the figure in docs/performance.md
// ("Huge data files"). Built by hand against an engine library and its
// headers, so that one source measures the build before and after a change:
//   g++ -std=c++20 -fPIC -I<src> load_huge.cpp <build>/src/engine/libpomu_engine.a \
//       $(pkg-config --cflags --libs Qt6Core) -o load_huge
// and run by load_huge.sh.
#include "engine/clock.h"
#include "engine/data_files.h"
#include "engine/headless_prompter.h"
#include "engine/random_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  HeadlessPrompter prompter([](const QString& text) {
    std::fprintf(stderr, "message: %s\n", text.left(60).toUtf8().constData());
  });
  SystemClock clock;
  SeededRandomSource random(1);
  ProgramContext ctx(QString::fromLocal8Bit(argv[1]), prompter, clock, random);
  ctx.env.KindCount = 6;
  QElapsedTimer timer;
  timer.start();
  if (std::strcmp(argv[2], "env") == 0)
    LoadEnvironment(ctx);
  else
    LoadProbabilityData(ctx);
  std::printf("%s %lld ms\n", argv[2], static_cast<long long>(timer.elapsed()));
  return 0;
}
