// One counter drawing from the shared stock in its program folder (settings
// in "pomushared.ini" there). At start it brings its mirror up to the server,
// as the program does; then it draws COUNT times, or until the event's stock
// is empty. After each draw the screen would show, it writes
// "SHOWN <record in hex>" on standard output, in one write. With --persist a
// failed draw is tried again after a short pause (the server may be down);
// without it, a failed draw ends the program with 5. Every message goes to
// standard error. The tests kill it with SIGKILL at random moments.
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/headless_prompter.h"
#include "shared_stock/shared_stock.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: shared_counter_child FOLDER COUNT [--persist]\n");
    return 2;
  }
  const long count = std::atol(argv[2]);
  const bool persist = argc > 3 && std::strcmp(argv[3], "--persist") == 0;
  QString lastMessage;
  HeadlessPrompter prompter([&lastMessage](const QString& text) {
    lastMessage = text;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  });
  SystemClock clock;
  SeededRandomSource random;
  ProgramContext ctx(QString::fromLocal8Bit(argv[1]), prompter, clock, random);
  if (!LoadEnvironment(ctx)) return 3;
  ctx.run.LogPath = ctx.filePath(kLogFileName);
  ctx.run.ScreenNo = 1;
  const SharedStockSettings settings = ReadSharedStockSettings(ctx);
  if (!settings.enabled) return 6;
  SharedStock stock(ctx, settings);
  for (;;) {
    const SharedStock::Outcome up = stock.bringMirrorUp();
    if (up.ok()) break;
    std::fprintf(stderr, "mirror: %s\n", qPrintable(up.cause));
    if (!persist) return 7;
    QThread::msleep(50);
  }

  for (long drawn = 0; drawn < count;) {
    if (!stock.draw()) {
      if (ctx.prob.RemainingCount <= 0) return 0;
      if (!persist) return 5;
      QThread::msleep(50);
      continue;
    }
    ++drawn;
    const std::string line = "SHOWN " + stock.lastRecord().toHex().toStdString() + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return 4;
  }
  return 0;
}
